#include "installer/setup/work_list/active_setup_items_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "install_modes/install_modes.h"
#include "installer/setup/testing/install_list_test_base_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/app_command_win.h"
#include "installer/util/strings/localized_strings_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {
namespace {

using test_support::StateOptions;

const kit::VersionNumber kNewVersion("156.1.98.0");

class ActiveSetupItemsTest : public test_support::InstallListTestBase {
 protected:
  std::wstring InstallerDir() const {
    return state_.target_path().value() + L"\\156.1.98.0\\Installer";
  }
  static std::optional<std::wstring> OsUpgradeCommand(HKEY root) {
    return ReadString(root, KEY_WOW64_32KEY,
                      GetAppCommandKeyPath(L"on-os-upgrade"), L"CommandLine");
  }
  static std::optional<DWORD> OsUpgradeFlag(HKEY root, const wchar_t* flag) {
    return ReadDword(root, KEY_WOW64_32KEY,
                     GetAppCommandKeyPath(L"on-os-upgrade"), flag);
  }
};

TEST_F(ActiveSetupItemsTest, AUserLevelInstallAddsNoActiveSetup) {
  InitializeState({});
  auto list = WorkItem::CreateWorkItemList();
  AddActiveSetupWorkItems(state_, kNewVersion, list.get());
  EXPECT_TRUE(list->Describe().children.empty());
}

TEST_F(ActiveSetupItemsTest, ASystemLevelInstallRegistersTheNewCopyNatively) {
  InitializeState(
      {.mode_index = install_modes::kBetaIndex, .system_level = true});
  auto list = WorkItem::CreateWorkItemList();
  AddActiveSetupWorkItems(state_, kNewVersion, list.get());
  ASSERT_TRUE(list->Do());

  const std::wstring key = GetActiveSetupPath();
  const REGSAM native = 0;
  EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, native, key, L""),
            GetLocalizedProductName());
  EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, native, key, L"StubPath"),
            L"\"" + InstallerDir() +
                L"\\trskstp.exe\" --configure-user-settings "
                L"--verbose-logging --system-level --tresk-beta");
  EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, native, key, L"Localized Name"),
            GetLocalizedProductName());
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, native, key, L"IsInstalled"), 1u);
  EXPECT_TRUE(ReadString(HKEY_LOCAL_MACHINE, native, key, L"Version"));
  // Nothing in the 32-bit view.
  EXPECT_FALSE(
      ReadString(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, key, L"StubPath"));

  list->Rollback();
  EXPECT_FALSE(ReadString(HKEY_LOCAL_MACHINE, native, key, L"StubPath"));
}

TEST_F(ActiveSetupItemsTest, TheOsUpgradeCommandRunsTheNewSetupCopy) {
  struct {
    bool system_level;
    const wchar_t* switches;
  } const kCases[] = {
      {false,
       L" --on-os-upgrade --tresk-beta --verbose-logging "
       L"--os-upgrade-versions=%1"},
      {true,
       L" --on-os-upgrade --tresk-beta --system-level "
       L"--verbose-logging --os-upgrade-versions=%1"},
  };
  for (const auto& c : kCases) {
    InitializeState({.mode_index = install_modes::kBetaIndex,
                     .system_level = c.system_level});
    const HKEY root = RootOf(c.system_level);
    auto list = WorkItem::CreateWorkItemList();
    AddOsUpgradeWorkItems(state_, kit::PathName(L"D:\\Temp\\x\\setup.exe"),
                          kNewVersion, list.get());
    ASSERT_TRUE(list->Do());
    EXPECT_EQ(OsUpgradeCommand(root),
              L"\"" + InstallerDir() + L"\\setup.exe\"" + c.switches);
    EXPECT_EQ(OsUpgradeFlag(root, L"AutoRunOnOSUpgrade"), 1u);
    for (const wchar_t* off : {L"SendsPings", L"WebAccessible", L"RunAsUser"}) {
      EXPECT_FALSE(OsUpgradeFlag(root, off)) << off;
    }
    EXPECT_FALSE(OsUpgradeCommand(RootOf(!c.system_level)));
    list->Rollback();
    EXPECT_FALSE(OsUpgradeCommand(root));
  }
}

TEST_F(ActiveSetupItemsTest, AnUninstallOnlyRemovesTheOsUpgradeCommand) {
  InitializeState({});
  auto install = WorkItem::CreateWorkItemList();
  AddOsUpgradeWorkItems(state_, kit::PathName(L"setup.exe"), kNewVersion,
                        install.get());
  ASSERT_TRUE(install->Do());

  InitializeState({.uninstall = true});
  auto uninstall = WorkItem::CreateWorkItemList();
  AddOsUpgradeWorkItems(state_, kit::PathName(L"setup.exe"), kNewVersion,
                        uninstall.get());
  ASSERT_EQ(uninstall->Describe().children.size(), 1u);
  ASSERT_TRUE(uninstall->Do());
  EXPECT_FALSE(OsUpgradeCommand(HKEY_CURRENT_USER));
  uninstall->Rollback();
  EXPECT_TRUE(OsUpgradeCommand(HKEY_CURRENT_USER));
}

}  // namespace
}  // namespace installer
