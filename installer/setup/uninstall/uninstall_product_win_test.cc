#include "installer/setup/uninstall/uninstall_product_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/testing/stand_in_browser_win.h"
#include "installer/setup/uninstall/modify_params_win.h"
#include "installer/setup/uninstall/testing/laid_install_test_base_win.h"
#include "installer/setup/user_cleanup/vostrel_store_lock_win.h"
#include "installer/setup/user_cleanup/vostrel_value_store_win.h"
#include "installer/util/file_items/file_system_win.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/testing/fault_injecting_file_system_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "kit/command_line_args.h"
#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_shell_execute_win.h"
#include "kit/testing/fake_user_rights.h"
#include "kit/testing/named_test_lock_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/file_util.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"
#include "kit/win/registry_key.h"
#include "kit/win/shell_execute.h"
#include "kit/win/user_rights.h"
#include "kit/win/windows_paths.h"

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

TEST_F(UninstallProductTest, TheDeleteProfileSwitchAlsoRemovesTheProfile) {
  StandInSettings settings;
  settings.uninstall_exit_code = 13;
  LayInstall(/*system_level=*/false, settings);
  kit::CommandLineArgs command_line = UninstallCommand();
  command_line.AppendSwitch("delete-profile");
  EXPECT_EQ(Uninstall(command_line), InstallStatus::kUninstallDone);
  EXPECT_FALSE(kit::PathExists(UserData()));
}

// The promotion records live at a fixed place in the user's hive that other
// test programs share, under the lock their own tests hold.
TEST_F(UninstallProductTest, ThePromotionRecordsOfSetupsAccessPointsGo) {
  const kit::test_support::NamedTestLock lock(L"Local\\KestravTestVostrelLock");
  install_modes::test_support::DeleteTree(HKEY_CURRENT_USER,
                                          L"Software\\Palisor");
  LayInstall(/*system_level=*/false, {});
  const std::vector<int32_t> kAccessPoints = {1, 8, 9, 10, 11, 41, 42, 43};
  constexpr int32_t kBrowser = 5;
  constexpr int32_t kOtherProduct = 1;
  {
    VostrelStoreLock store_lock;
    VostrelValueStore* store = store_lock.store();
    ASSERT_NE(store, nullptr);
    for (const int32_t access_point : kAccessPoints) {
      ASSERT_TRUE(store->SaveAccessPointCode(access_point, "code"));
    }
    ASSERT_TRUE(store->SavePingTime(kBrowser, 1234));
    ASSERT_TRUE(store->SavePingTime(kOtherProduct, 1234));
  }
  EXPECT_EQ(Uninstall(UninstallCommand()), InstallStatus::kUninstallDone);
  {
    VostrelStoreLock store_lock;
    VostrelValueStore* store = store_lock.store();
    ASSERT_NE(store, nullptr);
    for (const int32_t access_point : kAccessPoints) {
      const bool setups =
          access_point == 9 || access_point == 10 || access_point == 42;
      EXPECT_EQ(store->LoadAccessPointCode(access_point), setups ? "" : "code")
          << access_point;
    }
    EXPECT_EQ(store->LoadPingTime(kBrowser), std::nullopt);
    EXPECT_EQ(store->LoadPingTime(kOtherProduct), 1234u);
  }
  install_modes::test_support::DeleteTree(HKEY_CURRENT_USER,
                                          L"Software\\Palisor");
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

// Only a profile directory that cannot be found and installed files that
// cannot be deleted fail the uninstall; a profile that stays does not.
enum class RemovalFault {
  kNone,
  kNoProfileDirectory,
  kFileStays,
  kProfileStays
};

struct RemovalCase {
  RemovalFault fault;
  InstallStatus status;
};

// Names the case in test listings.
void PrintTo(const RemovalCase& c, std::ostream* os) {
  *os << static_cast<int>(c.fault);
}

class RemovalStatusTest : public UninstallProductTest,
                          public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalStatusTest, OnlyTheProfileLookupAndTheFilesFailTheUninstall) {
  const RemovalFault fault_kind = GetParam().fault;
  LayInstall(/*system_level=*/false, {});
  test_support::FaultInjectingFileSystem fs;
  const ScopedFileSystemOverride use_fs(&fs);
  test_support::FaultInjectingFileSystem::Fault fault;
  fault.op = test_support::FaultInjectingFileSystem::Op::kRemoveTree;
  if (fault_kind == RemovalFault::kFileStays) {
    fault.path = Target(L"kestrav.exe");
  }
  if (fault_kind == RemovalFault::kProfileStays) fault.path = UserData();
  if (!fault.path.empty()) fs.AddFault(fault);
  std::optional<kit::ScopedPathOverride> no_profile;
  if (fault_kind == RemovalFault::kNoProfileDirectory) {
    no_profile.emplace(kit::GetPathLookup(), PATH_USER_DATA, kit::PathName());
  }
  kit::CommandLineArgs command_line = UninstallCommand();
  command_line.AppendSwitch("delete-profile");
  EXPECT_EQ(Uninstall(command_line), GetParam().status);
  EXPECT_EQ(kit::PathExists(Target(L"kestrav.exe")),
            fault_kind == RemovalFault::kFileStays);
  EXPECT_EQ(kit::PathExists(UserData()),
            fault_kind == RemovalFault::kNoProfileDirectory ||
                fault_kind == RemovalFault::kProfileStays);
}

INSTANTIATE_TEST_SUITE_P(
    EachFault, RemovalStatusTest,
    ::testing::Values(
        RemovalCase{RemovalFault::kNone, InstallStatus::kUninstallDone},
        RemovalCase{RemovalFault::kNoProfileDirectory,
                    InstallStatus::kUninstallFailed},
        RemovalCase{RemovalFault::kFileStays, InstallStatus::kUninstallFailed},
        RemovalCase{RemovalFault::kProfileStays,
                    InstallStatus::kUninstallDone}));

// A forced uninstall asks nobody: the browsers running from the install are
// ended before its files are deleted, so the first deletion goes through.
TEST_F(UninstallProductTest, AForcedUninstallEndsTheBrowsersFirst) {
  StandInSettings settings;
  settings.stop_event = L"never signalled";
  LayInstall(/*system_level=*/false, settings);
  const size_t runs = test_support::ReadStandInRuns(Target()).size();
  const kit::OwnedHandle browser =
      kit::LaunchProcess(kit::CommandLineArgs(Target(L"kestrav.exe").value()));
  ASSERT_TRUE(browser.is_valid());
  ASSERT_TRUE(test_support::WaitForStandInRuns(Target(), runs + 1));
  kit::test_support::ScopedLogCapture log;
  kit::CommandLineArgs forced = UninstallCommand();
  forced.AppendSwitch("force-uninstall");
  const InstallStatus status = Uninstall(forced, /*force=*/true);
  const bool ended = ::WaitForSingleObject(browser.get(), 0) == WAIT_OBJECT_0;
  if (!ended) ::TerminateProcess(browser.get(), 99);
  EXPECT_EQ(status, InstallStatus::kUninstallDone);
  EXPECT_TRUE(ended);
  EXPECT_EQ(log.text().find("Failed to delete path (1st try)"),
            std::string::npos);
  EXPECT_FALSE(kit::PathExists(Target(L"kestrav.exe")));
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
