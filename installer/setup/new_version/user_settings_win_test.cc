#include "installer/setup/new_version/user_settings_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/new_version/testing/registration_keys_win.h"
#include "installer/setup/testing/install_list_test_base_win.h"
#include "installer/setup/testing/setup_program_win.h"
#include "installer/setup/testing/stand_in_browser_win.h"
#include "installer/setup/work_list/active_setup_items_win.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/version_number.h"
#include "kit/win/file_util.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

// The stand-in browser plays the shortcut child, so only the command line it
// is given is checked here.
class ConfigureUserSettingsTest : private test_support::RegistrationKeys,
                                  public test_support::InstallListTestBase {
 protected:
  std::string Configure(bool force) {
    kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
    ConfigureUserSettings(state_, child_.Append(L"kestrav.exe"), force);
    return log.text();
  }
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  const kit::PathName child_ = scratch_.Append(L"child");
};

TEST_F(ConfigureUserSettingsTest, ANewUserGetsEveryShortcutAndOthersARefresh) {
  RegisterPathProviders();
  InitializeState({});
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(child_, nullptr));
  ASSERT_TRUE(test_support::InstallStandInBrowser(child_));
  const kit::PathName target = state_.target_path();
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(target, nullptr));

  // No installed preferences yet: the older name is passed all the same.
  const std::string fresh = Configure(false);
  EXPECT_TRUE(Has(fresh, "--create-shortcuts=1 --install-level=0")) << fresh;
  EXPECT_TRUE(Has(
      fresh, kit::WideToUTF8(target.Append(L"master_preferences").value())));

  test_support::WriteTestFile(target.Append(L"initial_preferences"), "{}");
  const kit::PathName user_data = target.DirName().Append(L"User Data");
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(user_data, nullptr));
  test_support::WriteTestFile(user_data.Append(L"First Run"), "");
  const std::string known = Configure(false);
  EXPECT_TRUE(Has(known, "--create-shortcuts=2 --install-level=0")) << known;
  EXPECT_TRUE(Has(
      known, kit::WideToUTF8(target.Append(L"initial_preferences").value())));
  EXPECT_TRUE(Has(Configure(true), "--create-shortcuts=1 --install-level=0"));
}

// A user-level install after Windows was upgraded: only existing shortcuts
// are refreshed, and the upgrade is recorded.
TEST_F(ConfigureUserSettingsTest, AnOsUpgradeRefreshesAndRecords) {
  InitializeState({});
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(child_, nullptr));
  ASSERT_TRUE(test_support::InstallStandInBrowser(child_));
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(state_.target_path(), nullptr));
  test_support::WriteTestFile(state_.target_path().Append(L"kestrav.exe"),
                              "browser");

  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  HandleOsUpgrade(state_, kit::VersionNumber("1.0.0.0"),
                  child_.Append(L"kestrav.exe"));
  EXPECT_TRUE(Has(log.text(),
                  "Updating and registering shortcuts for --on-os-upgrade."));
  EXPECT_TRUE(Has(log.text(), "--create-shortcuts=2 --install-level=0"))
      << log.text();
  // Active Setup belongs to a system-level install.
  EXPECT_FALSE(Has(log.text(), "Failed to reinstall Active Setup keys."));
  EXPECT_FALSE(Has(log.text(), "Active Setup Version on-os-upgrade"));
  uint64_t beacon = 0;
  EXPECT_EQ(kit::RegistryKey(HKEY_CURRENT_USER, GetClientStateKeyPath(),
                             KEY_QUERY_VALUE | KEY_WOW64_32KEY)
                .ReadQwordValue(L"LastOsUpgrade", &beacon),
            ERROR_SUCCESS);
  EXPECT_NE(beacon, 0u);
}

// The switch as the updater gives it after Windows was upgraded, to setup
// itself: setup's own version resource gives a valid version, so the
// upgrade runs. Its shortcut child, setup again, finds no shortcut to
// refresh and records that nothing was pinned; the upgrade is recorded.
TEST_F(ConfigureUserSettingsTest, TheOsUpgradeSwitchRunsWithSetupsOwnVersion) {
  InitializeState({});
  install_modes::test_support::DeleteTree(HKEY_CURRENT_USER,
                                          GetProductRegistryPath());
  EXPECT_EQ(
      test_support::RunSetupProgram(KESTRAV_SETUP_PROGRAM, L"--on-os-upgrade"),
      0);
  uint64_t beacon = 0;
  EXPECT_EQ(kit::RegistryKey(HKEY_CURRENT_USER, GetClientStateKeyPath(),
                             KEY_QUERY_VALUE | KEY_WOW64_32KEY)
                .ReadQwordValue(L"LastOsUpgrade", &beacon),
            ERROR_SUCCESS);
  EXPECT_NE(beacon, 0u);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, 0, GetProductRegistryPath(),
                      L"InstallerPinned"),
            0u);
  install_modes::test_support::DeleteTree(HKEY_CURRENT_USER,
                                          GetProductRegistryPath());
}

// A system-level install after Windows was upgraded: all-users shortcuts
// refreshed, and Active Setup's version raised past what the install wrote,
// once per upgrade, so that every user's step runs again at their next
// logon.
TEST_F(ConfigureUserSettingsTest, AnOsUpgradeAtSystemLevelRaisesActiveSetup) {
  InitializeState({.system_level = true});
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(child_, nullptr));
  ASSERT_TRUE(test_support::InstallStandInBrowser(child_));
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(state_.target_path(), nullptr));
  test_support::WriteTestFile(state_.target_path().Append(L"kestrav.exe"),
                              "browser");
  const kit::VersionNumber version("1.0.0.0");
  std::unique_ptr<WorkItemList> install = WorkItem::CreateWorkItemList();
  AddActiveSetupWorkItems(state_, version, install.get());
  ASSERT_TRUE(install->Do());
  ASSERT_EQ(ReadString(HKEY_LOCAL_MACHINE, 0, GetActiveSetupPath(), L"Version"),
            L"43,0,0,0");

  for (const wchar_t* raised : {L"43,0,1,0", L"43,0,2,0"}) {
    kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
    HandleOsUpgrade(state_, version, child_.Append(L"kestrav.exe"));
    EXPECT_TRUE(Has(log.text(), "--system-level")) << log.text();
    EXPECT_TRUE(Has(log.text(), "--create-shortcuts=2 --install-level=1"));
    EXPECT_TRUE(Has(log.text(), "Bumped Active Setup Version on-os-upgrade."));
    EXPECT_FALSE(Has(log.text(), "Failed to reinstall Active Setup keys."));
    EXPECT_EQ(
        ReadString(HKEY_LOCAL_MACHINE, 0, GetActiveSetupPath(), L"Version"),
        raised);
  }
}

}  // namespace
}  // namespace installer
