#include "installer/setup/install_run/after_install_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "install_modes/install_modes.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/testing/install_list_test_base_win.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "installer/util/product_state/app_command_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "kit/command_line_args.h"
#include "kit/path_lookup.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/file_util.h"
#include "kit/win/registry_key.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

constexpr wchar_t kLegacyKey[] = L"Software\\Treskon Binaries";

class AfterInstallTest : public test_support::InstallListTestBase {
 protected:
  kit::PathName PromoCode() const {
    return user_data_path_.Append(L"promoCode");
  }

  static bool KeyExists(const std::wstring& path) {
    return kit::RegistryKey(HKEY_CURRENT_USER, path,
                            KEY_QUERY_VALUE | KEY_WOW64_32KEY)
        .Valid();
  }
  static void MakeKey(const std::wstring& path) {
    kit::RegistryKey key;
    ASSERT_EQ(
        key.Create(HKEY_CURRENT_USER, path, KEY_SET_VALUE | KEY_WOW64_32KEY),
        ERROR_SUCCESS);
    ASSERT_EQ(key.WriteValue(L"CommandLine", L"setup.exe"), ERROR_SUCCESS);
  }

  const kit::PathName user_data_path_ = scratch_.Append(L"User Data");
  kit::ScopedPathOverride user_data_{kit::GetPathLookup(), PATH_USER_DATA,
                                     user_data_path_};
};

// The user-data directory is made when missing: the browser may not have run
// for this user yet.
TEST_F(AfterInstallTest, TheReferralCodeIsKeptAfterEverySuccess) {
  struct {
    const wchar_t* switches;
    InstallStatus status;
    const char* written;  // Null when no file is left.
  } const kCases[] = {
      {L"--orvane-referral-code=KST123", kFirstInstallDone, "KST123"},
      {L"--orvane-referral-code=KST124", kInUseUpdated, "KST124"},
      {L"--orvane-referral-code=KST125", kVersionUpdated, "KST125"},
      {L"--orvane-referral-code=KST126", kInstallFailed, nullptr},
      {L"--orvane-referral-code=KST127", kHigherVersionPresent, nullptr},
      {L"--orvane-referral-code=", kFirstInstallDone, nullptr},
      {L"", kFirstInstallDone, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.switches << " " << c.status);
    kit::RemoveFile(PromoCode());
    WriteReferralCode(kit::CommandLineArgs::FromString(
                          std::wstring(L"setup.exe ") + c.switches),
                      c.status);
    EXPECT_EQ(kit::PathExists(PromoCode()), c.written != nullptr);
    if (c.written) {
      EXPECT_EQ(test_support::ReadTestFile(PromoCode()), c.written);
    }
  }
}

TEST_F(AfterInstallTest, AReferralCodeThatCannotBeWrittenIsOnlyLogged) {
  // A file stands where the user-data directory belongs.
  test_support::WriteTestFile(user_data_path_, "not a directory");
  kit::test_support::ScopedLogCapture log;
  WriteReferralCode(kit::CommandLineArgs::FromString(
                        L"setup.exe --orvane-referral-code=KST9"),
                    kFirstInstallDone);
  EXPECT_EQ(test_support::ReadTestFile(user_data_path_), "not a directory");
  EXPECT_NE(log.text().find("Failed to write referral code KST9 to " +
                            kit::WideToUTF8(PromoCode().value())),
            std::string::npos);
}

TEST_F(AfterInstallTest, LegacyEntriesGoOnlyAfterASuccess) {
  struct {
    size_t mode_index;
    InstallStatus status;
    bool command_left;
    bool legacy_key_left;
  } const kCases[] = {
      {install_modes::kStableIndex, kInstallFailed, true, true},
      {install_modes::kStableIndex, kFirstInstallDone, false, false},
      {install_modes::kStableIndex, kInUseUpdated, false, false},
      // Only the stable mode's installers wrote the legacy key.
      {1, kVersionUpdated, false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.mode_index << " " << c.status);
    InitializeState({.mode_index = c.mode_index});
    const std::wstring command = GetAppCommandKeyPath(L"rename-tresk-exe");
    MakeKey(command);
    MakeKey(kLegacyKey);
    RemoveLegacyInstallEntries(state_, c.status);
    EXPECT_EQ(KeyExists(command), c.command_left);
    EXPECT_EQ(KeyExists(kLegacyKey), c.legacy_key_left);
    RemoveProductKeys();
    install_modes::test_support::DeleteTree(HKEY_CURRENT_USER, kLegacyKey);
  }
}

}  // namespace
}  // namespace installer
