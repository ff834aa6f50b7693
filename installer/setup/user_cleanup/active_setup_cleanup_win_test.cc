#include "installer/setup/user_cleanup/active_setup_cleanup_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/user_cleanup/testing/fake_user_hive_loader_win.h"
#include "installer/setup/user_cleanup/testing/test_user_profiles_win.h"
#include "installer/setup/user_cleanup/testing/uninstall_state_win.h"
#include "installer/setup/user_cleanup/user_hive_loader_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/testing/registry_test_util_win.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_registry_api_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scoped_test_registry_key_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/registry_api.h"
#include "kit/win/registry_key.h"
#include "kit/win/user_sid.h"

namespace installer {
namespace {

using install_modes::test_support::DeleteTree;
using test_support::DumpRegistryTree;

std::wstring WowTwin(const std::wstring& path) {
  return L"Software\\Wow6432Node\\" + path.substr(9);
}

void MakeKey(HKEY root, const std::wstring& path) {
  kit::RegistryKey key;
  ASSERT_EQ(key.Create(root, path, KEY_SET_VALUE), ERROR_SUCCESS);
  ASSERT_EQ(key.WriteValue(L"StubPath", L"trskstp.exe"), ERROR_SUCCESS);
}

// The stable mode's Active Setup key on the machine and its copy in the Wine
// user's hive, which every test program shares. The 32-bit copy is planted
// only in hive files: a "Wow6432Node" key under the shared HKCU\Software
// makes Wine redirect every 32-bit view of that key for the rest of the run.
class ActiveSetupCleanupTest : public testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    path_ = GetActiveSetupPath();
    RemoveKeys();
    MakeKey(HKEY_LOCAL_MACHINE, path_);
    MakeKey(HKEY_CURRENT_USER, path_);
  }
  void TearDown() override {
    RemoveKeys();
    install_modes::SetInstallDetails(nullptr);
  }
  void RemoveKeys() {
    DeleteTree(HKEY_LOCAL_MACHINE, path_);
    DeleteTree(HKEY_CURRENT_USER, path_);
  }

  std::string Dumps() const {
    return DumpRegistryTree(HKEY_LOCAL_MACHINE, path_, 0) +
           DumpRegistryTree(HKEY_CURRENT_USER, path_, 0);
  }

  static std::string Deleted(const std::wstring& sid,
                             const std::wstring& path) {
    return "Deleted " + kit::WideToUTF8(sid + L"\\" + path);
  }

  install_modes::test_support::UpdaterKeysLock lock_;
  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};
  std::wstring path_;
  InstallerState state_;
};

TEST_F(ActiveSetupCleanupTest, SystemLevelRemovesTheMachineKeyAndEveryCopy) {
  // A user who is not logged on, with both copies in a Wine-format hive.
  test_support::TestUserProfiles profiles;
  kit::test_support::ScratchDir scratch;
  const std::wstring source =
      L"Software\\KestravTestHive" + std::to_wstring(::GetCurrentProcessId());
  MakeKey(HKEY_CURRENT_USER, source + L"\\" + path_);
  MakeKey(HKEY_CURRENT_USER, source + L"\\" + WowTwin(path_));
  const kit::PathName folder = scratch.Append(L"profile");
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(folder, nullptr));
  test_support::SaveHiveFile(source, folder.Append(L"ntuser.dat"));
  DeleteTree(HKEY_CURRENT_USER, source);
  profiles.Add(test_support::kFirstTestSid, folder);

  test_support::InitializeUninstallState(true, &state_);
  UninstallActiveSetupEntries(state_);

  EXPECT_EQ(Dumps(), "(missing)(missing)");
  std::wstring wine_user;
  ASSERT_TRUE(kit::GetCurrentUserSidString(&wine_user));
  const std::string text = log_.text();
  for (const std::wstring& sid :
       {std::wstring(test_support::kFirstTestSid), wine_user}) {
    EXPECT_NE(text.find(Deleted(sid, path_)), std::string::npos) << text;
  }
  EXPECT_NE(text.find(Deleted(test_support::kFirstTestSid, WowTwin(path_))),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Failed"), std::string::npos) << text;
}

TEST_F(ActiveSetupCleanupTest, UserLevelTouchesNothing) {
  test_support::FakeUserHiveLoader loader;
  const ScopedUserHiveLoaderOverride loader_override(&loader);
  const std::string before = Dumps();
  test_support::InitializeUninstallState(false, &state_);
  log_.Clear();
  UninstallActiveSetupEntries(state_);
  EXPECT_EQ(Dumps(), before);
  EXPECT_TRUE(loader.calls().empty());
  EXPECT_EQ(log_.lines(),
            (std::vector<std::string>{
                "Uninstalling registry entries for Active Setup.",
                "No Active Setup processing to do for user-level install."}));
}

// A test key of its own stands in for a user's hive.
class DeleteUserHiveKeysCallbackTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(hive_.Create(HKEY_CURRENT_USER, test_key_.path(), KEY_ALL_ACCESS),
              ERROR_SUCCESS);
  }

  const std::vector<std::wstring> paths_ = {L"Software\\A", L"Software\\B"};
  kit::test_support::ScopedTestRegistryKey test_key_{L"user_cleanup"};
  kit::RegistryKey hive_;
  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};
};

TEST_F(DeleteUserHiveKeysCallbackTest, AHiveWithoutTheKeysLogsNothing) {
  EXPECT_TRUE(DeleteUserHiveKeysCallback(paths_, L"S-1-5-21-9", &hive_));
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(DeleteUserHiveKeysCallbackTest, AFailedDeleteIsAnErrorAndTheNextGoes) {
  MakeKey(hive_.Handle(), paths_[0]);
  MakeKey(hive_.Handle(), paths_[1]);
  kit::test_support::FakeRegistryApi registry;
  registry.AddFault({.call = kit::test_support::FakeRegistryApi::Call::kOpenKey,
                     .error = ERROR_ACCESS_DENIED});
  {
    const kit::ScopedRegistryApiOverride registry_override(&registry);
    EXPECT_TRUE(DeleteUserHiveKeysCallback(paths_, L"S-1-5-21-9", &hive_));
  }
  ASSERT_EQ(log_.lines().size(), 2u);
  EXPECT_EQ(log_.severities()[0], kit::LOG_ERROR);
  EXPECT_EQ(log_.lines()[0].rfind("Failed deleting S-1-5-21-9\\Software\\A", 0),
            0u)
      << log_.lines()[0];
  EXPECT_EQ(log_.lines()[1], "Deleted S-1-5-21-9\\Software\\B");
  EXPECT_TRUE(
      kit::RegistryKey(hive_.Handle(), paths_[0], KEY_QUERY_VALUE).Valid());
  EXPECT_FALSE(
      kit::RegistryKey(hive_.Handle(), paths_[1], KEY_QUERY_VALUE).Valid());
}

}  // namespace
}  // namespace installer
