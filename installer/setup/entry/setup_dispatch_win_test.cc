#include "installer/setup/entry/setup_dispatch_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/entry/setup_install_details_win.h"
#include "installer/setup/msi/testing/msi_execute_mutex_lock_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/state/testing/singleton_holder_process_win.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/strings/html_dialog_library_win.h"
#include "installer/util/strings/installer_strings.h"
#include "installer/util/strings/localized_strings_win.h"
#include "installer/util/strings/testing/fake_html_dialog_library_win.h"
#include "installer/util/updater/testing/scoped_updater_keys_win.h"
#include "kit/com/testing/fake_com_library_win.h"
#include "kit/path_lookup.h"
#include "kit/testing/fake_shell_execute_win.h"
#include "kit/testing/fake_user_rights.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"
#include "kit/win/registry_key.h"
#include "kit/win/shell_execute.h"
#include "kit/win/user_rights.h"
#include "kit/win/windows_paths.h"
#include "kit/win/windows_version.h"

namespace installer {
namespace {

// What the result for the updater holds after a run: its status and message.
struct Result {
  DWORD error = 0;
  std::wstring message;
  bool operator==(const Result&) const = default;
};

std::optional<Result> ReadResult() {
  const kit::RegistryKey key(HKEY_CURRENT_USER, GetClientStateKeyPath(),
                             KEY_QUERY_VALUE | KEY_WOW64_32KEY);
  Result result;
  if (key.ReadDwordValue(L"InstallerError", &result.error) != ERROR_SUCCESS)
    return std::nullopt;
  key.ReadValue(L"InstallerResultUIString", &result.message);
  return result;
}

// Every run is a user-level one of the stable mode, whose updater keys all
// test programs share (the keys' lock is held); its install directory and
// user data lie in a scratch folder.
class SetupDispatchTest : public ::testing::Test {
 protected:
  enum class Road { kNone, kInstall, kUninstall };

  struct Outcome {
    int exit_code = -1;
    Road road = Road::kNone;
    std::optional<Result> result;
    std::vector<std::string> histograms;
    bool metrics_file = false;
  };

  void SetUp() override {
    RegisterPathProviders();
    CleanKeys();
  }
  void TearDown() override {
    CleanKeys();
    // The keys' holder cleans up after the test with the stable mode's names.
    install_modes::test_support::UseInstallDetails(0, L"");
  }
  static void CleanKeys() {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      install_modes::test_support::DeleteTree(root, GetClientStateKeyPath());
      install_modes::test_support::DeleteTree(root,
                                              GetClientStateMediumKeyPath());
    }
  }

  kit::PathName Target() const {
    return scratch_.Append(L"nimbrook\\Kestrav\\Application");
  }

  // One run of `switches` with `preferences` (JSON) whose roads end with
  // `road_status`.
  Outcome Run(const std::wstring& switches, const char* preferences_json = "{}",
              InstallStatus road_status = kFirstInstallDone) {
    CleanKeys();
    kit::RemoveTree(scratch_.path());
    kit::CreateDirectoryAndGetError(Target().Append(L"SetupMetrics"), nullptr);

    const kit::CommandLineArgs command_line =
        kit::CommandLineArgs::FromString(L"setup.exe " + switches);
    InitialPreferences preferences;
    EXPECT_TRUE(preferences.Parse(preferences_json));
    InitializeInstallDetails(command_line, preferences);
    bool system_level = false;
    preferences.GetBool("system_level", &system_level);
    InstallationState installation_state;
    installation_state.Initialize();
    InstallerState installer_state;
    installer_state.Initialize(command_line, preferences, installation_state);
    if (!system_level) {
      EXPECT_EQ(installer_state.target_path(), Target());
    }

    Outcome outcome;
    SetupRoads roads;
    roads.run_install = [&](const InstallationState&, const kit::PathName&,
                            const kit::CommandLineArgs&,
                            const InitialPreferences&, InstallerState*) {
      outcome.road = Road::kInstall;
      return road_status;
    };
    roads.run_uninstall = [&](const InstallationState&, InstallerState*,
                              const kit::PathName&,
                              const kit::CommandLineArgs&) {
      outcome.road = Road::kUninstall;
      return road_status;
    };
    if (!roads_plugged_in_) roads = SetupRoads();
    kit::HistogramRecorder recorder;
    {
      kit::PersistentHistogramStore store("SetupMetrics", &recorder);
      store.SetBaseDirectory(installer_state.target_path().value());
      outcome.exit_code =
          DispatchSetup({.command_line = command_line,
                         .preferences = preferences,
                         .system_level_requested = system_level,
                         .installation_state = &installation_state,
                         .installer_state = &installer_state,
                         .histogram_store = &store,
                         .histogram_recorder = &recorder,
                         .roads = roads});
    }
    outcome.result = ReadResult();
    for (const kit::HistogramSnapshot& histogram : recorder.Snapshot())
      outcome.histograms.push_back(histogram.name);
    outcome.metrics_file = !std::filesystem::is_empty(
        std::filesystem::path(Target().Append(L"SetupMetrics").value()));
    return outcome;
  }

  // Runs take the program's roads as the test sets them.
  bool roads_plugged_in_ = true;
  test_support::ScopedUpdaterKeys keys_;
  kit::test_support::ScratchDir scratch_;
  kit::ScopedPathOverride local_app_data_{
      kit::GetPathLookup(), kit::PATH_LOCAL_APP_DATA, scratch_.path()};
  test_support::FakeHtmlDialogLibrary dialog_;
  ScopedHtmlDialogLibraryOverride dialog_override_{&dialog_};
};

// How the EULA page answers when it is shown.
enum class Page { kSilent, kAccepts, kOptsIn, kRejects };

const std::vector<std::string> kInstallHistograms = {
    "Setup.Install.PeakPagefileUsage", "Setup.Install.PeakWorkingSetSize",
    "Setup.Install.Result"};

TEST_F(SetupDispatchTest, EachSwitchSetTakesItsOneRoad) {
  struct Case {
    const wchar_t* switches;
    // What the EULA page answers, when it is shown.
    Page page;
    InstallStatus road_status;
    int exit_code;
    Road road;
    bool eula_shown;
    bool metrics_file;
  } const cases[] = {
      // Retired options end the run before any task, written nowhere.
      {L"--ready-mode", Page::kSilent, kFirstInstallDone, 53, Road::kNone,
       false, false},
      {L"--show-eula --app-launcher", Page::kAccepts, kFirstInstallDone, 53,
       Road::kNone, false, false},
      // Only the first task acts; its status is the exit code as it is.
      {L"--show-eula=x --create-shortcuts=0 --install-level=0", Page::kAccepts,
       kFirstInstallDone, 26, Road::kNone, true, false},
      {L"--show-eula", Page::kRejects, kFirstInstallDone, 25, Road::kNone, true,
       false},
      {L"--show-eula=y --reenable-autoupdates", Page::kOptsIn,
       kFirstInstallDone, 27, Road::kNone, true, false},
      {L"--reenable-autoupdates --show-eula", Page::kAccepts, kFirstInstallDone,
       26, Road::kNone, true, false},
      {L"--reenable-autoupdates", Page::kSilent, kFirstInstallDone, 55,
       Road::kNone, false, false},
      // A shortcut run takes only a whole operation below 3 and a level
      // below 2, and acts after the updates are re-enabled.
      {L"--create-shortcuts=3 --install-level=0", Page::kSilent,
       kFirstInstallDone, 53, Road::kNone, false, false},
      {L"--create-shortcuts=-1 --install-level=0", Page::kSilent,
       kFirstInstallDone, 53, Road::kNone, false, false},
      {L"--create-shortcuts=1x --install-level=0", Page::kSilent,
       kFirstInstallDone, 53, Road::kNone, false, false},
      {L"--create-shortcuts=2 --install-level=2", Page::kSilent,
       kFirstInstallDone, 53, Road::kNone, false, false},
      {L"--create-shortcuts=2", Page::kSilent, kFirstInstallDone, 53,
       Road::kNone, false, false},
      {L"--create-shortcuts=9 --reenable-autoupdates", Page::kSilent,
       kFirstInstallDone, 55, Road::kNone, false, false},
      // A browser that is not there, or not named by an absolute path, is
      // neither registered nor given access; a registration acts before the
      // later tasks.
      {L"--register-dev-tresk=C:\\no\\such\\kestrav.exe", Page::kSilent,
       kFirstInstallDone, 7, Road::kNone, false, false},
      {L"--reenable-autoupdates --register-tresk-browser=kestrav.exe",
       Page::kSilent, kFirstInstallDone, 22, Road::kNone, false, false},
      // The swap of an update made while the browser ran comes after the
      // registrations and before the downgrade clean-up; this one finds no
      // version in the running program (the test) and changes nothing.
      {L"--register-tresk-browser=kestrav.exe --rename-tresk-exe",
       Page::kSilent, kFirstInstallDone, 22, Road::kNone, false, false},
      {L"--cleanup-for-downgrade-version=1.2.3.4 "
       L"--cleanup-for-downgrade-operation=cleanup --rename-tresk-exe",
       Page::kSilent, kFirstInstallDone, 24, Road::kNone, false, false},
      // An install's status is mapped and kept in the metrics.
      {L"", Page::kSilent, kFirstInstallDone, 0, Road::kInstall, false, true},
      {L"--channel=beta", Page::kSilent, kVersionUpdated, 0, Road::kInstall,
       false, true},
      {L"", Page::kSilent, kInstallFailed, 7, Road::kInstall, false, true},
      // An uninstall's metrics are not kept, nor a directory's
      // configuration's, which takes the directory as it is given.
      {L"--uninstall", Page::kSilent, kUninstallDone, 19, Road::kUninstall,
       false, false},
      {L"--configure-browser-in-directory=x", Page::kSilent, kFirstInstallDone,
       79, Road::kNone, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.switches);
    switch (c.page) {
      case Page::kSilent:
        break;
      case Page::kAccepts:
        dialog_.ReturnNumber(1);
        break;
      case Page::kOptsIn:
        dialog_.ReturnString(L"opt-in");
        break;
      case Page::kRejects:
        dialog_.ReturnNumber(0);
        break;
    }
    const int shows_before = dialog_.show_calls();

    const Outcome outcome = Run(c.switches, "{}", c.road_status);

    EXPECT_EQ(outcome.exit_code, c.exit_code);
    EXPECT_EQ(outcome.road, c.road);
    EXPECT_EQ(dialog_.show_calls() - shows_before, c.eula_shown ? 1 : 0);
    EXPECT_EQ(outcome.result, std::nullopt);
    EXPECT_EQ(outcome.histograms, c.road == Road::kNone
                                      ? std::vector<std::string>()
                                      : kInstallHistograms);
    EXPECT_EQ(outcome.metrics_file, c.metrics_file);
  }
}

// Of two maintenance switches, the one earlier in the fixed order acts,
// wherever it stands on the command line: each pair of neighbours in that
// order, the later one written first, each task ending early in its own way.
TEST_F(SetupDispatchTest, OfTwoMaintenanceSwitchesTheEarlierInTheOrderActs) {
  const struct {
    const wchar_t* switches;
    int exit_code;
    const char* logged;
  } kCases[] = {
      {L"--on-os-upgrade --show-eula", 25, "EULA rejected or EULA failure"},
      {L"--configure-user-settings --on-os-upgrade", 47,
       "Failed to extract product version from "},
      {L"--register-dev-tresk=C:\\no\\such\\kestrav.exe "
       L"--configure-user-settings",
       47, "--configure-user-settings is incompatible with user-level"},
      {L"--register-tresk-browser=kestrav.exe "
       L"--register-dev-tresk=C:\\no\\such\\kestrav.exe",
       7, ""},
      {L"--delete-old-versions --register-tresk-browser=kestrav.exe", 22,
       "--register-tresk-browser needs the browser's absolute path"},
      {L"--remove-tresk-registration --register-tresk-browser-suffix=abc "
       L"--cleanup-for-downgrade-version=1.2.3.4 "
       L"--cleanup-for-downgrade-operation=undo",
       70, "because of invalid \"operation\" argument."},
      {L"--reenable-autoupdates --remove-tresk-registration "
       L"--register-tresk-browser-suffix=abc",
       22, ""},
      {L"--install-component=relative.crx --set-display-version-product=x", 87,
       "\"x\" is not a product code"},
      {L"--create-shortcuts=9 --install-component=relative.crx", 84,
       "Invalid component package path: relative.crx"},
      {L"--configure-browser-in-directory=x --create-shortcuts=9", 53,
       "Invalid shortcut operation 9"},
      {L"--enable-system-tracing --configure-browser-in-directory=x", 79,
       "must contain an absolute path"},
      {L"--update-setup-exe=x --disable-system-tracing", 7,
       "system tracing is only supported for existing per-machine"},
  };
  // The properties child would wait on a Windows Installer transaction.
  const test_support::MsiExecuteMutexLock msi_lock;
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.switches);
    dialog_.ReturnNumber(0);
    kit::test_support::ScopedLogCapture log;
    const Outcome outcome = Run(c.switches);
    EXPECT_EQ(outcome.exit_code, c.exit_code);
    EXPECT_EQ(outcome.road, Road::kNone);
    EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
  }
}

TEST_F(SetupDispatchTest, AnUninstallOfAnMsiInstallExitsWithZero) {
  const Outcome outcome = Run(
      L"--uninstall", R"({"distribution": {"msi": true}})", kUninstallFailed);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.road, Road::kUninstall);
  EXPECT_EQ(outcome.histograms, kInstallHistograms);
  EXPECT_FALSE(outcome.metrics_file);
}

// After the install road the referral code is kept, when the install
// succeeded; an uninstall never keeps it.
TEST_F(SetupDispatchTest, AnInstallThatSucceededKeepsTheReferralCode) {
  struct {
    const wchar_t* switches;
    InstallStatus road_status;
    bool kept;
  } const kCases[] = {
      {L"--orvane-referral-code=KST42", kFirstInstallDone, true},
      {L"--orvane-referral-code=KST42", kInUseUpdated, true},
      {L"--orvane-referral-code=KST42", kInstallFailed, false},
      {L"--orvane-referral-code=KST42 --uninstall", kUninstallDone, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.switches << " " << c.road_status);
    Run(c.switches, "{}", c.road_status);
    kit::PathName user_data;
    ASSERT_TRUE(kit::GetPathLookup().Get(PATH_USER_DATA, &user_data));
    EXPECT_EQ(kit::PathExists(user_data.Append(L"promoCode")), c.kept);
  }
}

TEST_F(SetupDispatchTest, ARoadNotPluggedInEndsWithUnknownStatus) {
  roads_plugged_in_ = false;
  for (const wchar_t* switches : {L"", L"--uninstall"}) {
    SCOPED_TRACE(testing::Message() << switches);
    kit::test_support::ScopedLogCapture log;
    const Outcome outcome = Run(switches);
    EXPECT_EQ(outcome.exit_code, 22);
    EXPECT_EQ(outcome.road, Road::kNone);
    EXPECT_EQ(outcome.histograms, kInstallHistograms);
    EXPECT_NE(log.text().find("This setup cannot"), std::string::npos);
  }
}

TEST_F(SetupDispatchTest, WindowsOlderThan10IsRefusedAndReported) {
  kit::ScopedWindowsVersionOverride windows_7({6, 1, 7601});
  const Outcome outcome = Run(L"--show-eula");
  EXPECT_EQ(outcome.exit_code, 9);
  EXPECT_EQ(outcome.road, Road::kNone);
  EXPECT_EQ(dialog_.show_calls(), 0);
  EXPECT_EQ(outcome.result,
            (Result{9, LoadLocalizedString(messages::kInstallOsNotSupported)}));
}

TEST_F(SetupDispatchTest, ComThatCannotBeEnteredIsReported) {
  kit::test_support::FakeComLibrary com(RPC_E_CHANGED_MODE);
  kit::ScopedComLibraryOverride com_override(&com);
  const Outcome outcome = Run(L"");
  EXPECT_EQ(outcome.exit_code, 10);
  EXPECT_EQ(outcome.road, Road::kNone);
  EXPECT_EQ(outcome.result,
            (Result{10, LoadLocalizedString(messages::kInstallOsError)}));
  EXPECT_EQ(com.uninitialize_calls(), 0);
}

TEST_F(SetupDispatchTest, AnotherSetupAtWorkOnTheDirectoryIsReported) {
  // A second setup that holds the directory's singleton and never lets go.
  const kit::OwnedHandle holder =
      test_support::StartStayingSingletonHolder(Target(), 60000);
  ASSERT_TRUE(holder.is_valid());

  const Outcome outcome = Run(L"");
  ::TerminateProcess(holder.get(), 0);

  EXPECT_EQ(outcome.exit_code, 60);
  EXPECT_EQ(outcome.road, Road::kNone);
  EXPECT_EQ(
      outcome.result,
      (Result{60, LoadLocalizedString(messages::kInstallOperationInProgress)}));
  EXPECT_TRUE(outcome.histograms.empty());
  EXPECT_FALSE(outcome.metrics_file);
}

// The swap and the deletion of old versions wait for the directory like an
// install, but the updater never asked for them: a busy directory is told by
// the exit code alone.
TEST_F(SetupDispatchTest,
       AnotherSetupAtWorkKeepsOutTheSwapAndTheDeletionQuietly) {
  const kit::OwnedHandle holder =
      test_support::StartStayingSingletonHolder(Target(), 60000);
  ASSERT_TRUE(holder.is_valid());

  for (const wchar_t* switches :
       {L"--rename-tresk-exe", L"--delete-old-versions"}) {
    SCOPED_TRACE(testing::Message() << switches);
    kit::test_support::ScopedLogCapture log(kit::LOG_INFO);
    const Outcome outcome = Run(switches);
    EXPECT_EQ(outcome.exit_code, 60);
    EXPECT_EQ(outcome.road, Road::kNone);
    EXPECT_EQ(outcome.result, std::nullopt);
    EXPECT_TRUE(outcome.histograms.empty());
    EXPECT_FALSE(outcome.metrics_file);
    EXPECT_TRUE(log.lines().empty()) << log.text();
  }
  ::TerminateProcess(holder.get(), 0);
}

TEST_F(SetupDispatchTest, ASystemLevelRequestWithoutRightsRunsElevatedInstead) {
  kit::test_support::FakeUserRights standard_user(false);
  kit::ScopedUserRightsOverride rights(&standard_user);
  kit::test_support::FakeShellExecute shell;
  shell.Decline();
  kit::ScopedShellExecuteOverride shell_override(&shell);

  const Outcome outcome =
      Run(L"--channel=beta", R"({"distribution": {"system_level": true}})");
  EXPECT_EQ(outcome.exit_code, 22);
  EXPECT_EQ(outcome.road, Road::kNone);
  ASSERT_EQ(shell.calls().size(), 1u);
  EXPECT_EQ(shell.calls()[0].verb, L"runas");
  EXPECT_EQ(shell.calls()[0].parameters,
            L"--channel=beta --run-as-admin --system-level");
  EXPECT_TRUE(outcome.histograms.empty());
}

}  // namespace
}  // namespace installer
