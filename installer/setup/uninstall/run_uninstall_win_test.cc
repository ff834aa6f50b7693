#include "installer/setup/uninstall/run_uninstall_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/testing/stand_in_browser_win.h"
#include "installer/setup/uninstall/testing/laid_install_test_base.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_paths/product_service_names.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shortcuts/testing/shortcut_test_environment.h"
#include "installer/util/testing/test_file_tree.h"
#include "kit/command_line_args.h"
#include "kit/string_conversions.h"
#include "kit/win/file_util.h"
#include "kit/win/registry_key.h"
#include "kit/win/shortcut_link.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using test_support::SnapshotChanges;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

class RunUninstallTest : public test_support::LaidInstallTestBase {
 protected:
  void TearDown() override {
    install_modes::test_support::DeleteTree(
        HKEY_CURRENT_USER, L"Software\\Classes\\" + GetFileProgIdPrefix());
    LaidInstallTestBase::TearDown();
  }

  InstallStatus Run(std::initializer_list<const char*> switches) {
    kit::CommandLineArgs command_line(L"setup.exe");
    command_line.AppendSwitch("uninstall");
    for (const char* name : switches) command_line.AppendSwitch(name);
    return RunUninstall(installation_state_, &state_, setup_, command_line);
  }

  static bool FileProgIdExists() {
    kit::RegistryKey key(HKEY_CURRENT_USER,
                         L"Software\\Classes\\" + GetFileProgIdPrefix(),
                         KEY_READ);
    return key.Valid();
  }
  static void WriteFileProgId() {
    kit::RegistryKey key;
    ASSERT_EQ(
        key.Create(HKEY_CURRENT_USER,
                   L"Software\\Classes\\" + GetFileProgIdPrefix(), KEY_WRITE),
        ERROR_SUCCESS);
  }
};

// All that stays of a user-level install is the updater's ClientState key,
// which the updater owns; the emptied install directories go too.
TEST_F(RunUninstallTest, AConfirmedUserLevelUninstallLeavesOnlyTheUpdatersKey) {
  LayInstall(/*system_level=*/false, {});
  WriteFileProgId();
  EXPECT_EQ(Run({}), InstallStatus::kUninstallDone);
  const std::string client_state =
      "HKCU " + kit::WideToUTF8(GetClientStateKeyPath()) + ": ";
  EXPECT_THAT(
      SnapshotChanges(before_install_, Snapshot()),
      UnorderedElementsAre(
          "- " + client_state + "(missing)", "+ " + client_state + "key .",
          StartsWith("+ " + client_state +
                     "value . [CleanInstallRequiredForVersionBelow] "),
          StartsWith("+ " + client_state +
                     "value . [DowngradeCleanupCommand] "),
          StartsWith("+ " + client_state + "value . [UninstallArguments] "),
          StartsWith("+ " + client_state + "value . [UninstallString] ")));
  EXPECT_FALSE(FileProgIdExists());
}

TEST_F(RunUninstallTest, ARefusalKeepsTheInstallAndTheFileProgId) {
  test_support::StandInSettings settings;
  settings.uninstall_exit_code = 11;
  LayInstall(/*system_level=*/false, settings);
  WriteFileProgId();
  EXPECT_EQ(Run({}), InstallStatus::kUninstallCancelled);
  EXPECT_TRUE(kit::PathExists(Target(L"kestrav.exe")));
  EXPECT_TRUE(FileProgIdExists());
}

// A product that is not recorded still loses the generic file ProgId; its
// directories stay.
TEST_F(RunUninstallTest, AMissingProductRemovesOnlyTheFileProgIdUnlessForced) {
  UninstallWithoutProduct(/*system_level=*/false);
  test_support::WriteTestFile(Target(L"leftover.dll"), "left");
  WriteFileProgId();
  const std::set<std::string> before = Snapshot();
  EXPECT_EQ(Run({}), InstallStatus::kNotInstalled);
  EXPECT_THAT(SnapshotChanges(before, Snapshot()), IsEmpty());
  EXPECT_FALSE(FileProgIdExists());

  EXPECT_EQ(Run({"force-uninstall"}), InstallStatus::kUninstallDone);
  EXPECT_FALSE(kit::PathExists(Target()));
}

// A system-level install leaves its ClientState key too; its files, updater
// keys, Active Setup entry and elevation service go.
TEST_F(RunUninstallTest, AConfirmedSystemLevelUninstallRemovesItsService) {
  LayInstall(/*system_level=*/true, {});
  ASSERT_TRUE(Snapshot().contains(
      "service " + kit::WideToUTF8(GetElevationServiceName()) + " present"));
  EXPECT_EQ(Run({}), InstallStatus::kUninstallDone);
  const std::string client_state =
      "HKLM " + kit::WideToUTF8(GetClientStateKeyPath()) + ": ";
  EXPECT_THAT(
      SnapshotChanges(before_install_, Snapshot()),
      UnorderedElementsAre(
          "- " + client_state + "(missing)", "+ " + client_state + "key .",
          StartsWith("+ " + client_state +
                     "value . [CleanInstallRequiredForVersionBelow] "),
          StartsWith("+ " + client_state +
                     "value . [DowngradeCleanupCommand] "),
          StartsWith("+ " + client_state + "value . [UninstallArguments] "),
          StartsWith("+ " + client_state + "value . [UninstallString] ")));
}

// A user-level install's removal of the machine-wide registration comes
// first, so the machine-wide generic file ProgId, asked about afterwards,
// stays with a user-level install.
TEST_F(RunUninstallTest, TheMachineFileProgIdIsJudgedAfterTheRemoval) {
  LayInstall(/*system_level=*/false, {});
  const kit::PathName browser = Target(L"kestrav.exe");
  const std::wstring suffix = GetBrowserRegistrationSuffix(browser);
  ASSERT_TRUE(install_modes::test_support::WriteString(
      HKEY_LOCAL_MACHINE, 0,
      GetStartMenuInternetKeyPath(suffix) + L"\\shell\\open\\command", L"",
      L"\"" + browser.value() + L"\""));
  const std::wstring prog_id = L"Software\\Classes\\" + GetFileProgIdPrefix();
  ASSERT_TRUE(install_modes::test_support::WriteString(HKEY_LOCAL_MACHINE, 0,
                                                       prog_id, L"", L"file"));

  EXPECT_EQ(Run({}), InstallStatus::kUninstallDone);
  EXPECT_FALSE(QuickIsBrowserRegistered(browser, suffix));
  kit::RegistryKey key(HKEY_LOCAL_MACHINE, prog_id, KEY_READ);
  EXPECT_TRUE(key.Valid());
  install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE, prog_id);
  install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE,
                                          GetStartMenuInternetKeyPath(suffix));
}

class SelfDestructTest : public RunUninstallTest {
 protected:
  test_support::ShortcutTestEnvironment environment_{scratch_};
};

TEST_F(SelfDestructTest, HandsTheUserOverToTheSystemLevelBrowser) {
  LayInstall(/*system_level=*/true, {});
  const kit::PathName system_browser = Target(L"kestrav.exe");
  LayInstall(/*system_level=*/false, {});
  const kit::PathName user_browser = Target(L"kestrav.exe");
  const kit::PathName shortcut =
      environment_.Folder(kit::PATH_DESKTOP).Append(L"Kestrav.lnk");
  kit::ShortcutLinkProperties link;
  link.set_target(user_browser);
  link.set_arguments(L"--profile-directory=Work");
  ASSERT_TRUE(kit::CreateOrUpdateShortcutLink(
      shortcut, link, kit::ShortcutLinkMode::kCreateAlways));

  EXPECT_EQ(Run({"self-destruct"}), InstallStatus::kUninstallDone);
  kit::ShortcutLinkProperties retargeted;
  ASSERT_TRUE(kit::ResolveShortcutProperties(
      shortcut, kit::ShortcutLinkProperties::TARGET, &retargeted));
  EXPECT_EQ(retargeted.target, system_browser);
  EXPECT_FALSE(kit::PathExists(user_browser));
  // Started once, without the confirmation's switch, and not waited for.
  ASSERT_TRUE(test_support::WaitForStandInRuns(system_browser.DirName(), 1));
  const std::vector<test_support::StandInRun> runs =
      test_support::ReadStandInRuns(system_browser.DirName());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].at("command_line").find("--uninstall"), std::string::npos);
}

TEST_F(SelfDestructTest, ARefusalStillStartsTheSystemLevelBrowser) {
  LayInstall(/*system_level=*/true, {});
  const kit::PathName system_browser = Target(L"kestrav.exe");
  test_support::StandInSettings settings;
  settings.uninstall_exit_code = 10;
  LayInstall(/*system_level=*/false, settings);
  EXPECT_EQ(Run({"self-destruct"}), InstallStatus::kUninstallCancelled);
  EXPECT_TRUE(kit::PathExists(Target(L"kestrav.exe")));
  ASSERT_TRUE(test_support::WaitForStandInRuns(system_browser.DirName(), 1));
  EXPECT_EQ(test_support::ReadStandInRuns(system_browser.DirName()).size(), 1u);
}

}  // namespace
}  // namespace installer
