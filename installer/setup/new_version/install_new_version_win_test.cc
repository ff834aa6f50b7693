#include "installer/setup/new_version/install_new_version_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "install_modes/install_modes.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/file_removal/close_browser_processes_win.h"
#include "installer/setup/new_version/testing/registration_keys_win.h"
#include "installer/setup/state/install_params_win.h"
#include "installer/setup/state/installer_stage.h"
#include "installer/setup/testing/install_list_test_base_win.h"
#include "installer/setup/testing/stand_in_browser_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/shortcuts/shortcut_paths_win.h"
#include "installer/util/shortcuts/shortcut_properties_win.h"
#include "installer/util/strings/localized_strings_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "installer/util/work_items/work_item_fault_point.h"
#include "kit/com/com_init_scope_win.h"
#include "kit/command_line_args.h"
#include "kit/crash/crash_reporting_win.h"
#include "kit/crash/report_files_win.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_path_acl_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/version_number.h"
#include "kit/win/directory_walker.h"
#include "kit/win/file_util.h"
#include "kit/win/guid_string.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"
#include "kit/win/path_acl.h"
#include "kit/win/process_cleanup.h"
#include "kit/win/random_guid.h"
#include "kit/win/shortcut_link.h"

namespace installer {
namespace {

using test_support::ReadTestFile;
using test_support::SnapshotTree;
using test_support::TreeSnapshot;
using test_support::WriteTestFile;

// Installs into a scratch tree through the real work list; the setup program
// is a plain file unless a test says otherwise, so its children cannot start
// and are only logged.
class InstallNewVersionTest : private test_support::RegistrationKeys,
                              public test_support::InstallListTestBase {
 protected:
  // Unpacks `version` and installs it over `current_` with `json` as the
  // initial preferences.
  InstallStatus Install(const char* version,
                        const char* json = R"({"distribution": {}})",
                        const kit::PathName& preferences_path = {}) {
    new_version_ = kit::VersionNumber(version);
    InitializeState({});
    EXPECT_TRUE(kit::RemoveTree(scratch_.Append(L"unpack")));
    const kit::PathName version_dir = source_.Append(kit::ASCIIToWide(version));
    EXPECT_TRUE(kit::CreateDirectoryAndGetError(version_dir, nullptr));
    WriteTestFile(version_dir.Append(L"payload.dll"),
                  std::string("payload ") + version);
    WriteTestFile(source_.Append(L"kestrav.exe"),
                  std::string("browser ") + version);
    WriteTestFile(source_.Append(L"tresk_proxy.exe"),
                  std::string("proxy ") + version);
    if (scratch_.path().IsParent(setup_)) {
      ::CreateDirectoryW(setup_.DirName().value().c_str(), nullptr);
      WriteTestFile(setup_, std::string("setup ") + version);
    }
    ::CreateDirectoryW(temp_.value().c_str(), nullptr);
    WriteTestFile(temp_.Append(L"tresk.7z"), std::string("archive ") + version);
    state_.set_archive_path(temp_.Append(L"tresk.7z"));
    InitialPreferences preferences;
    EXPECT_TRUE(preferences.Parse(json));
    const InstallParams params{
        state_, installation_state_, setup_, current_, source_,
        temp_,  new_version_,        1234};
    const InstallStatus status =
        InstallNewVersion(params, preferences_path, preferences);
    EXPECT_TRUE(kit::RemoveTree(temp_));
    return status;
  }

  kit::PathName Target(const wchar_t* name) const {
    return state_.target_path().Append(name);
  }
  std::optional<std::wstring> InstalledVersion() const {
    return ReadString(HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetClientsKeyPath(),
                      L"pv");
  }

  kit::test_support::FakePathAcl acl_;
  kit::ScopedPathAclOverride acl_override_{&acl_};
  // A plain file unless a test runs setup itself.
  kit::PathName setup_ = scratch_.Append(L"setup\\setup.exe");
  const kit::PathName temp_ = scratch_.Append(L"work");
  const kit::PathName source_ = scratch_.Append(L"unpack\\Tresk-bin");
  kit::VersionNumber current_;
  kit::VersionNumber new_version_;
};

TEST_F(InstallNewVersionTest, EachOutcomeIsClassifiedAndEndsAfterItsSteps) {
  constexpr char kAllowDowngrade[] =
      R"({"distribution": {"allow_downgrade": true}})";
  struct {
    const char* version;
    const char* json;
    InstallStatus status;
    const char* line;
    // The operation handed to the shortcut child: a repair by the
    // interactive user (always so under Wine) recreates all shortcuts.
    const char* shortcuts;
  } const kSteps[] = {
      {"90.0.0.0", R"({"distribution": {}})", kFirstInstallDone,
       "First install of version 90.0.0.0", "--create-shortcuts=0"},
      {"90.0", R"({"distribution": {}})", kInstallRepaired,
       "Install repaired of version 90.0", "--create-shortcuts=0"},
      {"91.0.0.0", R"({"distribution": {}})", kVersionUpdated,
       "Version updated to 91.0.0.0", "--create-shortcuts=2"},
      {"90.5.0.0", kAllowDowngrade, kVersionDowngraded,
       "Version downgraded to 90.5.0.0", "--create-shortcuts=2"},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.version);
    kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
    EXPECT_EQ(Install(step.version, step.json), step.status);
    EXPECT_NE(log.text().find(step.line), std::string::npos);
    EXPECT_NE(log.text().find(step.shortcuts), std::string::npos);
    EXPECT_EQ(log.text().find("User initiated repair") != std::string::npos,
              step.status == kInstallRepaired);
    EXPECT_EQ(state_.stage(), InstallerStage::kDeletingOldVersions);
    EXPECT_EQ(ReadTestFile(Target(L"kestrav.exe")),
              std::string("browser ") + step.version);
    current_ = new_version_;
  }
  EXPECT_EQ(InstalledVersion(), L"90.5.0.0");
}

TEST_F(InstallNewVersionTest, AFailingListIsRolledBackAndReported) {
  ASSERT_EQ(Install("90.0.0.0"), kFirstInstallDone);
  current_ = new_version_;
  TreeSnapshot before = SnapshotTree(state_.target_path());
  // The current version's stored archive goes for good: an update never
  // needs it back.
  before.erase(L"90.0.0.0\\Installer\\tresk.7z");

  int steps = 0;
  ScopedWorkItemFaultPoint fault(WorkItemFaultTiming::kAfterStep,
                                 [&](const WorkItem&) { return ++steps < 5; });
  kit::test_support::ScopedLogCapture log;
  EXPECT_EQ(Install("91.0.0.0"), kInstallFailed);
  EXPECT_EQ(state_.stage(), InstallerStage::kRollingBack);
  EXPECT_EQ(SnapshotTree(state_.target_path()), before);
  EXPECT_EQ(InstalledVersion(), L"90.0.0.0");
  EXPECT_NE(log.text().find("Install failed, rolling back... result: 7"),
            std::string::npos);
  EXPECT_NE(log.text().find("Rollback complete. "), std::string::npos);
}

// After an allowed downgrade from 3 to 2 while 3 ran, the updater still
// holds 3 as the current version; a later 2.5 passes the downgrade check and
// meets it here. The machine must keep 2, as the updater is told.
TEST_F(InstallNewVersionTest, ALowerVersionThatWasNotAllowedIsRolledBack) {
  ASSERT_EQ(Install("91.0.0.0"), kFirstInstallDone);
  current_ = kit::VersionNumber("92.0.0.0");
  const TreeSnapshot before = SnapshotTree(state_.target_path());

  kit::test_support::ScopedLogCapture log;
  EXPECT_EQ(Install("91.5.0.0"), kInstallFailed);
  EXPECT_EQ(state_.stage(), InstallerStage::kRollingBack);
  EXPECT_EQ(SnapshotTree(state_.target_path()), before);
  EXPECT_EQ(InstalledVersion(), L"91.0.0.0");
  EXPECT_NE(log.text().find("Not sure how we got here while updating, new "
                            "version: 91.5.0.0, old version: 92.0.0.0"),
            std::string::npos);
}

// While the installed browser runs, the new one is staged beside it: an
// update is 30 and an allowed downgrade 58, and neither starts the background
// deletion; a failed reinstall of the running version is 31.
TEST_F(InstallNewVersionTest, ARunningBrowserChangesTheOutcome) {
  ASSERT_EQ(Install("90.0.0.0"), kFirstInstallDone);
  current_ = new_version_;
  test_support::StandInSettings settings;
  settings.stop_event = L"Local\\KestravInstallNewVersionStop-" +
                        kit::GuidToString(kit::GenerateRandomGuid());
  const kit::OwnedHandle stop(
      ::CreateEventW(nullptr, TRUE, FALSE, settings.stop_event.c_str()));
  ASSERT_TRUE(stop.is_valid());
  ASSERT_TRUE(
      test_support::InstallStandInBrowser(state_.target_path(), settings));
  const kit::OwnedHandle browser =
      kit::LaunchProcess(kit::CommandLineArgs(Target(L"kestrav.exe").value()));
  ASSERT_TRUE(browser.is_valid());
  ASSERT_TRUE(test_support::WaitForStandInRuns(state_.target_path(), 1));

  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  const InstallStatus updated = Install("91.0.0.0");
  const std::string update_log = log.text();
  current_ = new_version_;
  int steps = 0;
  InstallStatus failed;
  {
    ScopedWorkItemFaultPoint fault(
        WorkItemFaultTiming::kAfterStep,
        [&](const WorkItem&) { return ++steps < 5; });
    failed = Install("91.0.0.0");
  }
  kit::test_support::ScopedLogCapture downgrade_log(kit::LOG_VERBOSE);
  const InstallStatus downgraded =
      Install("90.5.0.0", R"({"distribution": {"allow_downgrade": true}})");
  ::SetEvent(stop.get());
  ::WaitForSingleObject(browser.get(), INFINITE);

  EXPECT_EQ(updated, kInUseUpdated);
  EXPECT_NE(
      update_log.find("Version updated to 91.0.0.0 while running 90.0.0.0"),
      std::string::npos);
  EXPECT_EQ(update_log.find("to delete old versions."), std::string::npos);
  EXPECT_EQ(failed, kSameVersionRunning);
  EXPECT_EQ(downgraded, kInUseDowngraded);
  EXPECT_NE(downgrade_log.text().find(
                "Version downgraded to 90.5.0.0 while running 91.0.0.0"),
            std::string::npos);
  EXPECT_EQ(downgrade_log.text().find("to delete old versions."),
            std::string::npos);
  EXPECT_EQ(state_.stage(), InstallerStage::kDeletingOldVersions);
  EXPECT_EQ(ReadTestFile(Target(L"new_tresk.exe")), "browser 90.5.0.0");
  EXPECT_EQ(InstalledVersion(), L"90.5.0.0");
}

TEST_F(InstallNewVersionTest, AFirstInstallKeepsTheHandedOverPreferences) {
  const kit::PathName handed_over = scratch_.Append(L"my.prefs");
  WriteTestFile(handed_over, R"({"distribution": {"x": 1}})");
  ASSERT_EQ(Install("90.0.0.0", R"({"distribution": {}})", handed_over),
            kFirstInstallDone);
  EXPECT_EQ(ReadTestFile(Target(L"initial_preferences")),
            R"({"distribution": {"x": 1}})");
}

// The shortcut child is setup itself, which finds the install folders and
// the shortcut folders as Windows names them, not as this process's lookup
// answers: this install goes to the user's own folders, and everything it
// leaves there is removed afterwards.
class ShortcutChildInstallTest : public InstallNewVersionTest {
 protected:
  void SetUp() override {
    InstallNewVersionTest::SetUp();
    overrides_.clear();
    setup_ = kit::PathName(KESTRAV_SETUP_PROGRAM);
    for (ShortcutLocation location : {DESKTOP, QUICK_LAUNCH, START_MENU_ROOT}) {
      kit::PathName folder;
      ASSERT_TRUE(GetShortcutPath(location, PER_USER, &folder));
      shortcuts_.push_back(folder.Append(GetLocalizedProductName() + L".lnk"));
      ::DeleteFileW(shortcuts_.back().value().c_str());
    }
  }
  void TearDown() override {
    for (const kit::PathName& shortcut : shortcuts_)
      ::DeleteFileW(shortcut.value().c_str());
    // The old versions' removal is left to a background setup run from the
    // new version's installer directory, which waits and retries for minutes
    // (the browser here has no version resource to name the version to keep).
    const InstallDirProcessFilter below_target(state_.target_path());
    kit::CleanupProcesses(L"setup.exe", /*wait_ms=*/0, /*exit_code=*/1,
                          &below_target);
    EXPECT_TRUE(kit::RemoveTree(state_.target_path()));
    install_modes::test_support::DeleteTree(HKEY_CURRENT_USER,
                                            GetProductRegistryPath());
    InstallNewVersionTest::TearDown();
  }

  // The desktop, Quick Launch and Start menu shortcuts, in that order.
  std::vector<kit::PathName> shortcuts_;
  // The shortcuts are read through the shell.
  kit::ComInitScope com_{kit::ComInitScope::Apartment::kSingleThreaded};
};

TEST_F(ShortcutChildInstallTest, AFirstInstallsChildWritesTheAllowedShortcuts) {
  const kit::PathName handed_over = scratch_.Append(L"my.prefs");
  WriteTestFile(handed_over, R"({"distribution": {
      "do_not_create_quick_launch_shortcut": true,
      "do_not_create_taskbar_shortcut": true}})");
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  ASSERT_EQ(Install("1.0.0.0", R"({"distribution": {}})", handed_over),
            kFirstInstallDone);
  EXPECT_NE(log.text().find("--create-shortcuts=0 --install-level=0\" to "
                            "create shortcuts"),
            std::string::npos)
      << log.text();
  EXPECT_NE(log.text().find("Shortcut creation process succeeded."),
            std::string::npos);

  struct {
    const kit::PathName& shortcut;
    const wchar_t* arguments;
  } const kExpected[] = {
      {shortcuts_[0], L"--source-shortcut-location=desktop"},
      {shortcuts_[2], L"--source-shortcut-location=start-menu"},
  };
  for (const auto& expected : kExpected) {
    SCOPED_TRACE(kit::WideToUTF8(expected.shortcut.value()));
    kit::ShortcutLinkProperties link;
    ASSERT_TRUE(kit::ResolveShortcutProperties(
        expected.shortcut,
        kit::ShortcutLinkProperties::TARGET |
            kit::ShortcutLinkProperties::ARGUMENTS,
        &link));
    EXPECT_EQ(link.target, Target(L"kestrav.exe"));
    EXPECT_EQ(link.arguments, expected.arguments);
  }
  EXPECT_FALSE(kit::PathExists(shortcuts_[1]));
  // Nothing was asked to be pinned.
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, 0, GetProductRegistryPath(),
                      L"InstallerPinned"),
            0u);
}

// Each run is a setup process of its own, with its crash reporting started,
// whose install list fails; the random draw is 0.05 in every run.
class SampledDumpTest : public ::testing::Test {
 protected:
  int FailInstall(size_t mode_index, const wchar_t* channel) {
    kit::CommandLineArgs command_line(KESTRAV_FAILING_INSTALL_PROGRAM);
    command_line.AppendSwitch("dump-dir", dump_dir_.value());
    command_line.AppendSwitch("mode-index", std::to_wstring(mode_index));
    command_line.AppendSwitch("channel", channel);
    command_line.AppendSwitch("random", L"0.05");
    kit::LaunchOptions options;
    options.wait = true;
    const kit::OwnedHandle process = kit::LaunchProcess(command_line, options);
    DWORD exit_code = 0;
    if (!process.is_valid() || !::GetExitCodeProcess(process.get(), &exit_code))
      return -1;
    return static_cast<int>(exit_code);
  }

  std::vector<kit::PathName> Reports() const {
    std::vector<kit::PathName> reports;
    kit::DirectoryWalker walker(dump_dir_.Append(kit::kCrashReportsDirName),
                                false, kit::DirectoryWalker::DIRECTORIES);
    for (kit::PathName dir = walker.Next(); !dir.empty(); dir = walker.Next())
      reports.push_back(dir);
    return reports;
  }

  // The failing installs write nothing before their first step fails; the
  // lock still keeps them apart from the tests that lay the product's keys.
  install_modes::test_support::UpdaterKeysLock lock_;
  kit::test_support::ScratchDir scratch_;
  const kit::PathName dump_dir_ = scratch_.Append(L"dumps");
};

TEST_F(SampledDumpTest, ANightlyFailureTakesOneDumpADay) {
  // The shipping channel's share lies far below the draw.
  EXPECT_EQ(FailInstall(install_modes::kStableIndex, L""), kInstallFailed);
  EXPECT_TRUE(Reports().empty());

  // The nightly channel's share, 0.1, lies above it.
  EXPECT_EQ(FailInstall(install_modes::kNightlyIndex, L"nightly"),
            kInstallFailed);
  const std::vector<kit::PathName> reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  std::string description;
  ASSERT_TRUE(kit::ReadFileHead(
      reports[0].Append(kit::kReportDescriptionFileName), 4096, &description));
  EXPECT_NE(description.find("Tresk Installer"), std::string::npos)
      << description;

  // Another setup, another failure, the same day: no second dump.
  EXPECT_EQ(FailInstall(install_modes::kNightlyIndex, L"nightly"),
            kInstallFailed);
  EXPECT_EQ(Reports().size(), 1u);
}

}  // namespace
}  // namespace installer
