#include "installer/setup/uninstall/run_uninstall_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/testing/stand_in_browser_win.h"
#include "installer/setup/uninstall/testing/laid_install_test_base_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_paths/product_service_names.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shortcuts/shortcut_paths_win.h"
#include "installer/util/shortcuts/shortcut_properties_win.h"
#include "installer/util/shortcuts/testing/shortcut_test_environment.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "kit/command_line_args.h"
#include "kit/string_conversions.h"
#include "kit/win/file_util.h"
#include "kit/win/registry_key.h"
#include "kit/win/shortcut_link.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using test_support::SnapshotChanges;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAreArray;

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

  // The laid install's shell registration and error-reporting helper are
  // in the snapshot at `level`, so that their removal is checked.
  void ExpectRegisteredAt(const std::string& level) {
    const std::set<std::string> installed =
        SnapshotChanges(before_install_, Snapshot());
    EXPECT_THAT(installed,
                Contains(StartsWith("+ " + level + "WER helpers: value ")));
    EXPECT_THAT(installed,
                Contains(StartsWith("+ " + level +
                                    "Software\\Clients\\StartMenuInternet: ")));
    EXPECT_THAT(
        installed,
        Contains(StartsWith("+ " + level +
                            "Software\\RegisteredApplications: value ")));
  }

  // Shortcuts to the laid browser on the desktop and in the Start menu of
  // the level, as the install's shortcut child leaves them; their folders are
  // in the scratch directory, so the file snapshot holds them.
  void CreateShortcuts(ShortcutLevel level) {
    for (ShortcutLocation location : {DESKTOP, START_MENU_ROOT}) {
      kit::PathName folder;
      ASSERT_TRUE(GetShortcutPath(location, level, &folder));
      kit::ShortcutLinkProperties link;
      link.set_target(Target(L"kestrav.exe"));
      ASSERT_TRUE(kit::CreateOrUpdateShortcutLink(
          folder.Append(L"Kestrav.lnk"), link,
          kit::ShortcutLinkMode::kCreateAlways));
    }
    EXPECT_THAT(SnapshotChanges(before_install_, Snapshot()),
                Contains(HasSubstr("\\Kestrav.lnk ")).Times(2));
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

  test_support::ShortcutTestEnvironment environment_{scratch_};
};

// All that stays of a user-level install is the updater's ClientState key,
// which the updater owns, and what the registration's removal leaves; its
// shortcuts, registration, error-reporting helper and emptied install
// directories go.
TEST_F(RunUninstallTest, AConfirmedUserLevelUninstallLeavesOnlyTheUpdatersKey) {
  LayInstall(/*system_level=*/false, {});
  ExpectRegisteredAt("HKCU ");
  CreateShortcuts(PER_USER);
  WriteFileProgId();
  EXPECT_EQ(Run({}), InstallStatus::kUninstallDone);
  std::set<std::string> changes = SnapshotChanges(before_install_, Snapshot());
  TakeLeftRegistration("HKCU ", &changes);
  EXPECT_THAT(changes, UnorderedElementsAreArray(LeftClientStateRows("HKCU ")));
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

// A system-level install leaves its ClientState key too; its files,
// shortcuts, updater keys, registration, error-reporting helper, Active Setup
// entry and elevation service go.
TEST_F(RunUninstallTest, AConfirmedSystemLevelUninstallRemovesItsService) {
  LayInstall(/*system_level=*/true, {});
  ASSERT_TRUE(Snapshot().contains(
      "service " + kit::WideToUTF8(GetElevationServiceName()) + " present"));
  ExpectRegisteredAt("HKLM ");
  CreateShortcuts(ALL_USERS);
  EXPECT_EQ(Run({}), InstallStatus::kUninstallDone);
  std::set<std::string> changes = SnapshotChanges(before_install_, Snapshot());
  TakeLeftRegistration("HKLM ", &changes);
  EXPECT_THAT(changes, UnorderedElementsAreArray(LeftClientStateRows("HKLM ")));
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

// A system-level install and a user-level one that answers the
// confirmation with `answer`. The system-level browser records whether the
// user-level install directory is still there as it starts, and the
// system-level Active Setup program is a stand-in that records its start.
class SelfDestructTest : public RunUninstallTest {
 protected:
  void LayBothInstalls(int answer) {
    LayInstall(/*system_level=*/true, {});
    system_dir_ = Target();
    test_support::StandInSettings settings;
    settings.uninstall_exit_code = answer;
    LayInstall(/*system_level=*/false, settings);
    test_support::StandInSettings probing;
    probing.probe_path = Target();
    ASSERT_TRUE(
        test_support::InstallStandInBrowser(system_dir_, probing, "2.0.0.0"));
    ASSERT_TRUE(::CopyFileW(
        test_support::StandInBrowserPath().value().c_str(),
        ActiveSetupDir().Append(L"trskstp.exe").value().c_str(), FALSE));
  }

  kit::PathName ActiveSetupDir() const {
    return system_dir_.Append(L"2.0.0.0\\Installer");
  }

  // The one start of the stand-in in `directory`, once it has recorded it.
  static test_support::StandInRun OnlyRun(const kit::PathName& directory) {
    EXPECT_TRUE(test_support::WaitForStandInRuns(directory, 1));
    const std::vector<test_support::StandInRun> runs =
        test_support::ReadStandInRuns(directory);
    EXPECT_EQ(runs.size(), 1u);
    return runs.empty() ? test_support::StandInRun() : runs[0];
  }

  kit::PathName system_dir_;
};

TEST_F(SelfDestructTest, HandsTheUserOverToTheSystemLevelBrowser) {
  LayBothInstalls(0);
  const kit::PathName user_browser = Target(L"kestrav.exe");
  const kit::PathName shortcut =
      environment_.Folder(kit::PATH_DESKTOP).Append(L"Kestrav.lnk");
  kit::ShortcutLinkProperties link;
  link.set_target(user_browser);
  link.set_arguments(L"--profile-directory=Work");
  ASSERT_TRUE(kit::CreateOrUpdateShortcutLink(
      shortcut, link, kit::ShortcutLinkMode::kCreateAlways));

  EXPECT_EQ(Run({"self-destruct", "trigger-active-setup"}),
            InstallStatus::kUninstallDone);
  kit::ShortcutLinkProperties retargeted;
  ASSERT_TRUE(kit::ResolveShortcutProperties(
      shortcut, kit::ShortcutLinkProperties::TARGET, &retargeted));
  EXPECT_EQ(retargeted.target, system_dir_.Append(L"kestrav.exe"));
  EXPECT_FALSE(kit::PathExists(user_browser));
  // Started once, without the confirmation's switch, and not waited for;
  // by then the user-level install was gone.
  const test_support::StandInRun browser = OnlyRun(system_dir_);
  EXPECT_EQ(browser.at("command_line").find("--uninstall"), std::string::npos);
  EXPECT_EQ(browser.at("probe_path_exists"), "0");
  // The user gets the system-level install's per-user step at once.
  EXPECT_NE(OnlyRun(ActiveSetupDir())
                .at("command_line")
                .find("--force-configure-user-settings"),
            std::string::npos);
}

TEST_F(SelfDestructTest, ARefusalStillStartsTheSystemLevelBrowser) {
  LayBothInstalls(10);
  EXPECT_EQ(Run({"self-destruct", "trigger-active-setup"}),
            InstallStatus::kUninstallCancelled);
  EXPECT_TRUE(kit::PathExists(Target(L"kestrav.exe")));
  EXPECT_EQ(OnlyRun(system_dir_).at("probe_path_exists"), "1");
  EXPECT_NE(OnlyRun(ActiveSetupDir())
                .at("command_line")
                .find("--force-configure-user-settings"),
            std::string::npos);
}

}  // namespace
}  // namespace installer
