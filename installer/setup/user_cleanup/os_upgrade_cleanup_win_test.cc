#include "installer/setup/user_cleanup/os_upgrade_cleanup_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/user_cleanup/testing/uninstall_state_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/app_command_win.h"
#include "installer/util/testing/registry_test_util_win.h"
#include "kit/testing/scoped_log_capture.h"

namespace installer {
namespace {

using install_modes::test_support::DeleteTree;
using install_modes::test_support::WriteString;
using test_support::DumpRegistryTree;

// The stable mode's Clients key at both levels, which every test program
// shares.
class OsUpgradeCleanupTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    RemoveKeys();
  }
  void TearDown() override {
    RemoveKeys();
    install_modes::SetInstallDetails(nullptr);
  }
  static void RemoveKeys() {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      DeleteTree(root, GetClientsKeyPath());
    }
  }

  install_modes::test_support::UpdaterKeysLock lock_;
  kit::test_support::ScopedLogCapture log_;
};

TEST_P(OsUpgradeCleanupTest, OnlyTheOsUpgradeCommandOfTheLevelGoes) {
  const bool system_level = GetParam();
  const HKEY root = system_level ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  const HKEY other_root = system_level ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  for (HKEY level : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    for (const wchar_t* id : {L"on-os-upgrade", L"other-command"}) {
      ASSERT_TRUE(WriteString(level, KEY_WOW64_32KEY, GetAppCommandKeyPath(id),
                              L"CommandLine", L"setup.exe --on-os-upgrade"));
    }
  }
  const std::string other_level_before =
      DumpRegistryTree(other_root, GetClientsKeyPath(), KEY_WOW64_32KEY);
  const std::string other_command_before = DumpRegistryTree(
      root, GetAppCommandKeyPath(L"other-command"), KEY_WOW64_32KEY);

  InstallerState state;
  test_support::InitializeUninstallState(system_level, &state);
  CleanupOsUpgradeCommand(state);

  EXPECT_EQ(DumpRegistryTree(root, GetAppCommandKeyPath(L"on-os-upgrade"),
                             KEY_WOW64_32KEY),
            "(missing)");
  EXPECT_EQ(DumpRegistryTree(root, GetAppCommandKeyPath(L"other-command"),
                             KEY_WOW64_32KEY),
            other_command_before);
  EXPECT_EQ(DumpRegistryTree(other_root, GetClientsKeyPath(), KEY_WOW64_32KEY),
            other_level_before);
}

TEST_P(OsUpgradeCleanupTest, AMissingCommandIsNoFailure) {
  InstallerState state;
  test_support::InitializeUninstallState(GetParam(), &state);
  CleanupOsUpgradeCommand(state);
  EXPECT_TRUE(log_.lines().empty()) << log_.text();
}

INSTANTIATE_TEST_SUITE_P(Levels, OsUpgradeCleanupTest, testing::Bool());

}  // namespace
}  // namespace installer
