#include "installer/setup/uninstall/uninstall_product_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/testing/stand_in_browser_win.h"
#include "installer/setup/uninstall/modify_params_win.h"
#include "installer/setup/uninstall/testing/laid_install_test_base.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/testing/test_file_tree.h"
#include "kit/command_line_args.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_shell_execute.h"
#include "kit/testing/fake_user_rights.h"
#include "kit/win/file_util.h"
#include "kit/win/registry_key.h"
#include "kit/win/shell_execute.h"
#include "kit/win/user_rights.h"

namespace installer {
namespace {

using test_support::SnapshotChanges;
using test_support::StandInSettings;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAreArray;

class UninstallProductTest : public test_support::LaidInstallTestBase {
 protected:
  void SetUp() override {
    LaidInstallTestBase::SetUp();
    install_modes::test_support::DeleteTree(HKEY_CURRENT_USER,
                                            GetProductRegistryPath());
  }
  void TearDown() override {
    install_modes::test_support::DeleteTree(HKEY_CURRENT_USER,
                                            GetProductRegistryPath());
    LaidInstallTestBase::TearDown();
  }

  InstallStatus Uninstall(const kit::CommandLineArgs& command_line,
                          bool force = false) {
    const ModifyParams params{state_, installation_state_, setup_};
    return UninstallProduct(params, /*remove_all=*/true, force, command_line);
  }

  static kit::CommandLineArgs UninstallCommand() {
    kit::CommandLineArgs command_line(L"setup.exe");
    command_line.AppendSwitch("uninstall");
    return command_line;
  }

  static bool ProductSubkeyExists(const wchar_t* name) {
    kit::RegistryKey key(HKEY_CURRENT_USER,
                         GetProductRegistryPath() + L"\\" + name, KEY_READ);
    return key.Valid();
  }
};

// What an install at user level leaves after its uninstall: the updater's
// ClientState key, which the updater owns (only "msi" goes), and the empty
// target directory with its parents, which the climb after the installer's
// own files removes. The generic file ProgId and its entries are the
// wrapper's to remove.
TEST_F(UninstallProductTest, AConfirmedUserLevelUninstallRemovesTheInstall) {
  LayInstall(/*system_level=*/false, {});
  EXPECT_EQ(Uninstall(UninstallCommand()), InstallStatus::kUninstallDone);
  std::set<std::string> changes = SnapshotChanges(before_install_, Snapshot());
  const std::string file_prog_id = kit::WideToUTF8(GetFileProgIdPrefix());
  EXPECT_GT(test_support::TakeRows(
                "+ HKCU Software\\Classes\\" + file_prog_id + ": ", &changes),
            0u);
  EXPECT_EQ(test_support::TakeRows("+ HKCU Software\\Classes\\.svg: value "
                                   ".\\OpenWithProgids [" +
                                       file_prog_id + "] ",
                                   &changes),
            1u);
  TakeLeftRegistration("HKCU ", &changes);
  std::vector<::testing::Matcher<std::string>> left =
      LeftClientStateRows("HKCU ");
  for (const char* directory : {"Local\\nimbrook", "Local\\nimbrook\\Kestrav",
                                "Local\\nimbrook\\Kestrav\\Application"}) {
    left.push_back(std::string("+ file ") + directory + " <dir>");
  }
  EXPECT_THAT(changes, UnorderedElementsAreArray(left));
}

struct Refusal {
  int answer;
  bool system_level;
};

// Names the case in test listings.
void PrintTo(const Refusal& refusal, std::ostream* os) {
  *os << refusal.answer << (refusal.system_level ? " system" : " user");
}

class RefusedUninstallTest : public UninstallProductTest,
                             public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedUninstallTest, ChangesNothing) {
  StandInSettings settings;
  settings.uninstall_exit_code = GetParam().answer;
  LayInstall(GetParam().system_level, settings);
  const std::set<std::string> installed = Snapshot();
  EXPECT_EQ(Uninstall(UninstallCommand()), InstallStatus::kUninstallCancelled);
  // Only the stand-in's record of its start is new.
  const std::wstring record = Target(L"stand_in_runs.txt").value();
  EXPECT_THAT(SnapshotChanges(installed, Snapshot()),
              ElementsAre(StartsWith("+ file " +
                                     kit::WideToUTF8(record.substr(
                                         scratch_.path().value().size() + 1)) +
                                     " ")));
}

INSTANTIATE_TEST_SUITE_P(EachRefusal, RefusedUninstallTest,
                         ::testing::Values(Refusal{2, false},
                                           Refusal{10, false},
                                           Refusal{11, false},
                                           Refusal{11, true}));

class ProfileAnswerTest : public UninstallProductTest,
                          public ::testing::WithParamInterface<bool> {};

TEST_P(ProfileAnswerTest, AnswerTwelveAlsoRemovesTheProfile) {
  StandInSettings settings;
  settings.uninstall_exit_code = 12;
  LayInstall(/*system_level=*/GetParam(), settings);
  for (const wchar_t* name :
       {L"Extensions", L"NativeMessagingHosts", L"Other"}) {
    kit::RegistryKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER,
                         GetProductRegistryPath() + L"\\" + name, KEY_WRITE),
              ERROR_SUCCESS);
  }
  EXPECT_EQ(Uninstall(UninstallCommand()), InstallStatus::kUninstallDone);
  EXPECT_FALSE(kit::PathExists(UserData()));
  EXPECT_TRUE(ProductSubkeyExists(L"Extensions"));
  EXPECT_TRUE(ProductSubkeyExists(L"NativeMessagingHosts"));
  EXPECT_FALSE(ProductSubkeyExists(L"Other"));
}

INSTANTIATE_TEST_SUITE_P(AtEachLevel, ProfileAnswerTest, ::testing::Bool());

TEST_F(UninstallProductTest, AnyOtherAnswerKeepsTheProfile) {
  StandInSettings settings;
  settings.uninstall_exit_code = 13;
  LayInstall(/*system_level=*/false, settings);
  EXPECT_EQ(Uninstall(UninstallCommand()), InstallStatus::kUninstallDone);
  EXPECT_TRUE(kit::PathExists(UserData().Append(L"Local State")));
  EXPECT_FALSE(kit::PathExists(Target(L"kestrav.exe")));
}

TEST_F(UninstallProductTest, AMissingProductIsNotInstalledUnlessForced) {
  UninstallWithoutProduct(/*system_level=*/false);
  test_support::WriteTestFile(Target(L"leftover.dll"), "left");
  const std::set<std::string> before = Snapshot();
  EXPECT_EQ(Uninstall(UninstallCommand()), InstallStatus::kNotInstalled);
  EXPECT_THAT(SnapshotChanges(before, Snapshot()), IsEmpty());

  kit::CommandLineArgs forced = UninstallCommand();
  forced.AppendSwitch("force-uninstall");
  EXPECT_EQ(Uninstall(forced, /*force=*/true), InstallStatus::kUninstallDone);
  EXPECT_FALSE(kit::PathExists(Target(L"leftover.dll")));
}

// A user-level install that the machine-wide registration runs, uninstalled
// by a user who may not be an administrator; the elevation prompt is declined,
// as its outcome is not looked at.
class ElevatedRerunTest : public UninstallProductTest {
 protected:
  void SetUp() override {
    UninstallProductTest::SetUp();
    LayInstall(/*system_level=*/false, {});
    suffix_ = GetBrowserRegistrationSuffix(Target(L"kestrav.exe"));
    RegisterMachineWide();
    shell_.Decline();
  }
  // An uninstall by an administrator removes it.
  void RegisterMachineWide() {
    ASSERT_TRUE(install_modes::test_support::WriteString(
        HKEY_LOCAL_MACHINE, 0,
        GetStartMenuInternetKeyPath(suffix_) + L"\\shell\\open\\command", L"",
        L"\"" + Target(L"kestrav.exe").value() + L"\""));
  }
  void TearDown() override {
    install_modes::test_support::DeleteTree(
        HKEY_LOCAL_MACHINE, GetStartMenuInternetKeyPath(suffix_));
    UninstallProductTest::TearDown();
  }

  std::wstring suffix_;
  kit::test_support::FakeShellExecute shell_;
  kit::ScopedShellExecuteOverride shell_override_{&shell_};
};

TEST_F(ElevatedRerunTest, ANonAdministratorStartsOneElevatedSetup) {
  kit::test_support::FakeUserRights rights(/*is_admin=*/false);
  kit::ScopedUserRightsOverride rights_override(&rights);
  EXPECT_EQ(Uninstall(UninstallCommand()), InstallStatus::kUninstallDone);
  ASSERT_EQ(shell_.calls().size(), 1u);
  EXPECT_EQ(shell_.calls()[0].verb, L"runas");
  EXPECT_EQ(shell_.calls()[0].file, L"setup.exe");
  EXPECT_EQ(shell_.calls()[0].parameters,
            L"--uninstall --run-as-admin --remove-tresk-registration "
            L"--register-tresk-browser-suffix=" +
                suffix_);
}

TEST_F(ElevatedRerunTest, NoElevatedSetupWhenNotNeeded) {
  struct Case {
    const char* name;
    bool is_admin;
    bool remove_all;
    const char* extra_switch;
  } const kCases[] = {
      {"administrator", true, true, nullptr},
      {"shared items kept", false, false, nullptr},
      {"already elevated run", false, true, "run-as-admin"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RegisterMachineWide();
    ASSERT_TRUE(QuickIsBrowserRegistered(Target(L"kestrav.exe"), suffix_));
    kit::test_support::FakeUserRights rights(c.is_admin);
    kit::ScopedUserRightsOverride rights_override(&rights);
    kit::CommandLineArgs command_line = UninstallCommand();
    if (c.extra_switch) command_line.AppendSwitch(c.extra_switch);
    const ModifyParams params{state_, installation_state_, setup_};
    UninstallProduct(params, c.remove_all, /*force=*/false, command_line);
    EXPECT_TRUE(shell_.calls().empty());
  }
}

}  // namespace
}  // namespace installer
