#include "installer/setup/install_run/install_run_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "install_modes/install_util.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/install_run/testing/fake_process_priority_win.h"
#include "installer/setup/msi/properties_child_calls_win.h"
#include "installer/setup/msi/testing/msi_package_keys_win.h"
#include "installer/setup/msi/testing/recording_properties_child_calls_win.h"
#include "installer/setup/new_version/install_rules.h"
#include "installer/setup/new_version/testing/registration_keys_win.h"
#include "installer/setup/state/installer_stage.h"
#include "installer/setup/testing/install_list_test_base_win.h"
#include "installer/setup/testing/stand_in_browser_win.h"
#include "installer/util/file_items/file_system_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_paths/product_service_names.h"
#include "installer/util/service_item/install_service_work_item_win.h"
#include "installer/util/strings/installer_strings.h"
#include "installer/util/strings/localized_strings_win.h"
#include "installer/util/testing/fault_injecting_file_system_win.h"
#include "installer/util/testing/registry_test_util_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "installer/util/work_items/registry_util_win.h"
#include "kit/command_line_args.h"
#include "kit/histograms.h"
#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_path_acl_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/file_util.h"
#include "kit/win/guid_string.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"
#include "kit/win/path_acl.h"
#include "kit/win/random_guid.h"
#include "kit/win/registry_key.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using test_support::ReadStandInRuns;
using test_support::SnapshotTree;
using test_support::StandInRun;
using test_support::WriteTestFile;

constexpr char kVersion[] = KESTRAV_PRODUCT_VERSION;
constexpr char kHigherVersion[] = KESTRAV_SAMPLE_PAYLOAD_HIGHER_VERSION;
constexpr char kLowerVersion[] = KESTRAV_SAMPLE_PAYLOAD_LOWER_VERSION;

// A sample payload the build made: its directory's `relative` part.
kit::PathName Payload(const std::string& name,
                      std::wstring_view relative = L"tresk.packed.7z") {
  std::wstring path = KESTRAV_SAMPLE_PAYLOAD_DIR L"\\" +
                      kit::ASCIIToWide(name) + L"\\" + std::wstring(relative);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return kit::PathName(path);
}

bool ServiceExists(const std::wstring& name) {
  SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (!manager) return false;
  SC_HANDLE service =
      ::OpenServiceW(manager, name.c_str(), SERVICE_QUERY_CONFIG);
  if (service) ::CloseServiceHandle(service);
  ::CloseServiceHandle(manager);
  return service != nullptr;
}

// What the updater finds after a run.
struct Result {
  std::optional<DWORD> error;
  std::optional<std::wstring> message;
  std::optional<std::wstring> launch_command;
};

// Install runs from the sample payloads into scratch folders, each at the
// level a test asks for, with an initial-preferences file handed over as the
// bootstrap installer does. The setup program is a plain file, so the
// children an install starts (shortcuts, old versions' deletion) cannot
// start and are only logged.
class InstallRunTest : private test_support::RegistrationKeys,
                       public test_support::InstallListTestBase {
 protected:
  struct Options {
    bool system_level = false;
    // Inside the preferences' "distribution" dictionary.
    std::string preferences;
    // When set, the handed-over preferences file cannot be deleted during
    // the run.
    bool hold_preferences_file = false;
  };

  void SetUp() override {
    InstallListTestBase::SetUp();
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(setup_.DirName(), nullptr));
    WriteTestFile(setup_, std::string(5000, 's'));
  }

  void TearDown() override {
    // The system-level runs register the elevation service.
    const std::wstring service = GetElevationServiceName();
    if (ServiceExists(service)) {
      InstallServiceWorkItem::DeleteService(service, GetClientStateKeyPath(),
                                            {install_modes::GetElevatorClsid()},
                                            {install_modes::GetElevatorIid()});
    }
    InstallListTestBase::TearDown();
  }

  // One install run of `archive` (given as "install-archive").
  InstallStatus Run(const kit::PathName& archive) {
    return Run(archive, Options());
  }
  InstallStatus Run(const kit::PathName& archive, const Options& options) {
    InitializeState({.system_level = options.system_level});
    // Each run is judged by what it wrote itself.
    for (const wchar_t* name :
         {L"InstallerResult", L"InstallerError", L"InstallerResultUIString",
          L"InstallerSuccessLaunchCmdLine"}) {
      DeleteRegistryValue(RootOf(options.system_level), GetClientStateKeyPath(),
                          KEY_WOW64_32KEY, name);
    }
    const std::string json =
        std::string(R"({"distribution": {"system_level": )") +
        (options.system_level ? "true" : "false") +
        (options.preferences.empty() ? "" : ", " + options.preferences) + "}}";
    InitialPreferences preferences;
    EXPECT_TRUE(preferences.Parse(json));
    WriteTestFile(preferences_file_, json);
    kit::CommandLineArgs command_line(L"setup.exe");
    command_line.AppendSwitch("install-archive", archive.value());
    command_line.AppendSwitch("installerdata", preferences_file_.value());

    kit::OwnedHandle held;
    if (options.hold_preferences_file) {
      held.reset(::CreateFileW(preferences_file_.value().c_str(), GENERIC_READ,
                               FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                               nullptr));
      EXPECT_TRUE(held.is_valid());
    }
    const InstallStatus status = RunInstall(installation_state_, setup_,
                                            command_line, preferences, &state_);
    held.reset();
    // Whatever the road, nothing is left of the run's own files.
    EXPECT_EQ(kit::PathExists(preferences_file_),
              options.hold_preferences_file);
    EXPECT_FALSE(
        kit::DirectoryExists(state_.target_path().DirName().Append(L"Temp")));
    return status;
  }

  Result ReadResult(bool system_level) const {
    const HKEY root = RootOf(system_level);
    const std::wstring key = GetClientStateKeyPath();
    return {ReadDword(root, KEY_WOW64_32KEY, key, L"InstallerError"),
            ReadString(root, KEY_WOW64_32KEY, key, L"InstallerResultUIString"),
            ReadString(root, KEY_WOW64_32KEY, key,
                       L"InstallerSuccessLaunchCmdLine")};
  }

  std::optional<std::wstring> InstalledVersion(bool system_level) const {
    return ReadString(RootOf(system_level), KEY_WOW64_32KEY,
                      GetClientsKeyPath(), L"pv");
  }

  // The install's files and the product's keys other than the run's result.
  std::string Snapshot(bool system_level) const {
    std::string text;
    for (const auto& [path, contents] : SnapshotTree(state_.target_path())) {
      text += kit::WideToUTF8(path) + " " + std::to_string(contents.size()) +
              " " + std::to_string(std::hash<std::string>()(contents)) + "\n";
    }
    const HKEY root = RootOf(system_level);
    text += test_support::DumpRegistryTree(root, GetClientsKeyPath(),
                                           KEY_WOW64_32KEY);
    text += test_support::DumpRegistryTree(root, GetUninstallRegistryPath(),
                                           KEY_WOW64_32KEY);
    return text;
  }

  // The package size a run from `payload` reports at the level.
  uint32_t ExpectedPackageSize(const std::string& payload,
                               bool system_level) const {
    uint64_t tree = 0;
    for (const auto& [path, contents] :
         SnapshotTree(Payload(payload, L"Tresk-bin"))) {
      if (contents != "<dir>") tree += contents.size();
    }
    return PackageSizeKib(5000, system_level, tree);
  }

  const kit::PathName setup_ = scratch_.Append(L"setup\\setup.exe");
  const kit::PathName preferences_file_ =
      scratch_.Append(L"setup\\installerdata.json");
  kit::test_support::FakePathAcl acl_;
  kit::ScopedPathAclOverride acl_override_{&acl_};
  kit::ScopedPathOverride user_data_{kit::GetPathLookup(), PATH_USER_DATA,
                                     scratch_.Append(L"User Data")};
  test_support::FakeProcessPriority priority_;
  ScopedProcessPriorityOverride priority_override_{&priority_};
  // The properties child is recorded, never started.
  test_support::RecordingPropertiesChildCalls msi_child_;
  ScopedPropertiesChildCallsOverride msi_child_override_{&msi_child_};
};

TEST_F(InstallRunTest,
       AUserLevelInstallIsRepairedUpdatedAndKeptFromDowngrades) {
  // A first install starts the browser it laid down, in the background when
  // the run was started below normal priority.
  priority_.set_priority_class(BELOW_NORMAL_PRIORITY_CLASS);
  {
    kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
    ASSERT_EQ(Run(Payload(kVersion)), kFirstInstallDone);
    EXPECT_NE(log.text().find("Entered background processing mode."),
              std::string::npos);
    EXPECT_NE(log.text().find(std::string("version to install: ") + kVersion),
              std::string::npos);
  }
  EXPECT_EQ(priority_.background_requests(), 1);
  EXPECT_EQ(state_.stage(), InstallerStage::kFinishing);
  priority_.set_priority_class(NORMAL_PRIORITY_CLASS);
  const kit::PathName target = state_.target_path();
  const kit::PathName browser = target.Append(L"kestrav.exe");
  ASSERT_TRUE(test_support::WaitForStandInRuns(target, 1));
  std::vector<StandInRun> runs = ReadStandInRuns(target);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NE(runs[0].at("command_line").find("--from-installer"),
            std::string::npos);
  EXPECT_EQ(runs[0].at("version"), kVersion);
  Result result = ReadResult(false);
  EXPECT_EQ(result.error, 0u);
  EXPECT_EQ(result.launch_command,
            L"\"" + browser.value() + L"\" --from-installer");
  EXPECT_EQ(InstalledVersion(false), kit::ASCIIToWide(kVersion));
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, KEY_WOW64_32KEY,
                      GetUninstallRegistryPath(), L"EstimatedSize"),
            ExpectedPackageSize(kVersion, false));
  // The test prefix's Windows predates the Store's Windows App Runtime.
  for (const kit::HistogramSnapshot& histogram :
       kit::HistogramRecorder::ForCurrentProcess().Snapshot()) {
    EXPECT_FALSE(histogram.name.starts_with("Setup.Install.WinAppRuntime."))
        << histogram.name;
  }

  // The same version again is a repair; no browser is started.
  ASSERT_EQ(Run(Payload(kVersion)), kInstallRepaired);
  EXPECT_EQ(ReadResult(false).error, static_cast<DWORD>(kInstallRepaired));

  // A higher version updates it and drops the old ".crx" association.
  {
    kit::RegistryKey crx;
    ASSERT_EQ(crx.Create(HKEY_CURRENT_USER, L"Software\\Classes\\.crx",
                         KEY_SET_VALUE),
              ERROR_SUCCESS);
    ASSERT_EQ(crx.WriteValue(L"", L"TreskonExt"), ERROR_SUCCESS);
  }
  ASSERT_EQ(Run(Payload(kHigherVersion)), kVersionUpdated);
  EXPECT_EQ(InstalledVersion(false), kit::ASCIIToWide(kHigherVersion));
  EXPECT_FALSE(kit::RegistryKey(HKEY_CURRENT_USER, L"Software\\Classes\\.crx",
                                KEY_QUERY_VALUE)
                   .Valid());
  EXPECT_EQ(ReadStandInRuns(target).size(), 1u);

  // A lower version, a payload without a version and a damaged one are
  // refused, each with its message, and change nothing installed.
  const kit::PathName damaged = scratch_.Append(L"damaged\\tresk.packed.7z");
  std::string bytes = test_support::ReadTestFile(Payload(kVersion));
  for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i)
    bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(damaged.DirName(), nullptr));
  WriteTestFile(damaged, bytes);
  struct {
    kit::PathName archive;
    InstallStatus status;
    int32_t message;
  } const kRefusals[] = {
      {Payload(kLowerVersion), kHigherVersionPresent,
       messages::kInstallHigherVersion},
      {Payload("without_version"), kInvalidArchive,
       messages::kInstallInvalidArchive},
      {damaged, kUncompressFailed, messages::kInstallUncompressionFailed},
  };
  const std::string before = Snapshot(false);
  for (const auto& refusal : kRefusals) {
    SCOPED_TRACE(kit::WideToUTF8(refusal.archive.value()));
    EXPECT_EQ(Run(refusal.archive), refusal.status);
    result = ReadResult(false);
    EXPECT_EQ(result.error, static_cast<DWORD>(refusal.status));
    EXPECT_EQ(result.message, LoadLocalizedString(refusal.message));
    EXPECT_EQ(result.launch_command, std::nullopt);
    EXPECT_EQ(Snapshot(false), before);
  }

  // Unless downgrades are allowed.
  EXPECT_EQ(Run(Payload(kLowerVersion),
                {.preferences = R"("allow_downgrade": true)"}),
            kVersionDowngraded);
  EXPECT_EQ(InstalledVersion(false), kit::ASCIIToWide(kLowerVersion));
}

TEST_F(InstallRunTest, ASystemLevelInstallServesTheUsersWithoutOneOfTheirOwn) {
  // A system-level first install records how to start the browser but
  // leaves starting it to the updater.
  ASSERT_EQ(Run(Payload(kVersion), {.system_level = true}), kFirstInstallDone);
  const kit::PathName system_target = state_.target_path();
  const Result system_result = ReadResult(true);
  EXPECT_EQ(system_result.error, 0u);
  EXPECT_EQ(system_result.launch_command,
            L"\"" + system_target.Append(L"kestrav.exe").value() +
                L"\" --from-installer");
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY,
                      GetUninstallRegistryPath(), L"EstimatedSize"),
            ExpectedPackageSize(kVersion, true));
  ::Sleep(200);
  EXPECT_TRUE(ReadStandInRuns(system_target).empty());

  // A user-level run then unpacks nothing and starts the machine's browser
  // as a first run instead.
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  EXPECT_EQ(Run(Payload(kVersion)), kSystemLevelExists);
  EXPECT_NE(
      log.text().find(std::string("Already installed version ") + kVersion +
                      " at system-level conflicts with this one at "
                      "user-level."),
      std::string::npos);
  const Result result = ReadResult(false);
  EXPECT_EQ(result.error, static_cast<DWORD>(kSystemLevelExists));
  EXPECT_EQ(result.message,
            LoadLocalizedString(messages::kInstallSystemLevelExists));
  EXPECT_EQ(result.launch_command, std::nullopt);
  EXPECT_FALSE(kit::PathExists(state_.target_path()));
  EXPECT_EQ(state_.stage(), InstallerStage::kInstallStarting);
  ASSERT_TRUE(test_support::WaitForStandInRuns(system_target, 1));
  const std::vector<StandInRun> runs = ReadStandInRuns(system_target);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NE(runs[0].at("command_line").find("--force-first-run"),
            std::string::npos);
  EXPECT_EQ(runs[0].at("command_line").find("--from-installer"),
            std::string::npos);
}

// An update while the browser runs waits for its restart: the updater gets no
// command to start it.
TEST_F(InstallRunTest, AnUpdateWhileTheBrowserRunsCarriesNoLaunchCommand) {
  ASSERT_EQ(Run(Payload(kVersion)), kFirstInstallDone);
  const kit::PathName target = state_.target_path();
  ASSERT_TRUE(test_support::WaitForStandInRuns(target, 1));
  const std::wstring stop_event = L"Local\\KestravInstallRunStop-" +
                                  kit::GuidToString(kit::GenerateRandomGuid());
  const kit::OwnedHandle stop(
      ::CreateEventW(nullptr, TRUE, FALSE, stop_event.c_str()));
  ASSERT_TRUE(stop.is_valid());
  WriteTestFile(target.Append(L"stand_in_settings.txt"),
                "stop_event=" + kit::WideToUTF8(stop_event) + "\n");
  const kit::OwnedHandle browser = kit::LaunchProcess(
      kit::CommandLineArgs(target.Append(L"kestrav.exe").value()));
  ASSERT_TRUE(browser.is_valid());
  ASSERT_TRUE(test_support::WaitForStandInRuns(target, 2));
  {
    kit::RegistryKey crx;
    ASSERT_EQ(crx.Create(HKEY_CURRENT_USER, L"Software\\Classes\\.crx",
                         KEY_SET_VALUE),
              ERROR_SUCCESS);
  }

  const InstallStatus status = Run(Payload(kHigherVersion));
  ::SetEvent(stop.get());
  ::WaitForSingleObject(browser.get(), INFINITE);
  EXPECT_EQ(status, kInUseUpdated);
  const Result result = ReadResult(false);
  EXPECT_EQ(result.error, static_cast<DWORD>(kInUseUpdated));
  EXPECT_EQ(result.launch_command, std::nullopt);
  EXPECT_EQ(ReadStandInRuns(target).size(), 2u);
  // The old ".crx" association goes after this update too.
  EXPECT_FALSE(kit::RegistryKey(HKEY_CURRENT_USER, L"Software\\Classes\\.crx",
                                KEY_QUERY_VALUE)
                   .Valid());
}

TEST_F(InstallRunTest, AFirstInstallCanLeaveTheBrowserAndItsLaunchToOthers) {
  ASSERT_EQ(
      Run(Payload(kVersion), {.preferences = R"("do_not_launch_tresk": true,
                                   "do_not_register_for_update_launch": true)"}),
      kFirstInstallDone);
  const Result result = ReadResult(false);
  EXPECT_EQ(result.error, 0u);
  EXPECT_EQ(result.launch_command, std::nullopt);
  ::Sleep(200);
  EXPECT_TRUE(ReadStandInRuns(state_.target_path()).empty());
}

// Runs that end before the payload is read: a machine-wide install whose
// directory is gone, and a temporary directory that cannot be made.
TEST_F(InstallRunTest, RunsThatCannotGoOnEndBeforeThePayloadIsRead) {
  ASSERT_TRUE(install_modes::test_support::WriteString(
      HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, GetClientsKeyPath(), L"pv",
      L"1.0.0.0"));
  EXPECT_EQ(Run(Payload(kVersion)), kOsError);
  Result result = ReadResult(false);
  EXPECT_EQ(result.error, static_cast<DWORD>(kOsError));
  EXPECT_EQ(result.message, LoadLocalizedString(messages::kInstallOsError));
  EXPECT_FALSE(kit::PathExists(state_.target_path()));
  RemoveProductKeys();

  const kit::PathName temp = state_.target_path().DirName().Append(L"Temp");
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(temp.DirName(), nullptr));
  WriteTestFile(temp, "in the way");
  EXPECT_EQ(Run(Payload(kVersion)), kTempDirFailed);
  result = ReadResult(false);
  EXPECT_EQ(result.error, static_cast<DWORD>(kTempDirFailed));
  EXPECT_EQ(result.message,
            LoadLocalizedString(messages::kInstallTempDirFailed));
  EXPECT_FALSE(kit::PathExists(state_.target_path()));
}

// The updater asks for a full payload while incremental ones fail; any
// success, an in-use update too, or a full payload takes that back.
TEST_F(InstallRunTest, TheUpdaterLearnsWhenAnIncrementalPayloadFails) {
  InitializeState({});
  ASSERT_TRUE(install_modes::test_support::WriteString(
      HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetClientStateKeyPath(), L"ap",
      L"stable"));
  struct {
    ArchiveType type;
    InstallStatus status;
    const wchar_t* ap;
  } const kSteps[] = {
      {ArchiveType::INCREMENTAL_ARCHIVE_TYPE, kPatchFailed, L"stable-full"},
      {ArchiveType::INCREMENTAL_ARCHIVE_TYPE, kInUseUpdated, L"stable"},
      {ArchiveType::INCREMENTAL_ARCHIVE_TYPE, kInstallFailed, L"stable-full"},
      {ArchiveType::UNKNOWN_ARCHIVE_TYPE, kUncompressFailed, L"stable-full"},
      {ArchiveType::FULL_ARCHIVE_TYPE, kInstallFailed, L"stable"},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(step.type) << " " << step.status);
    ReportInstallStatusToUpdater(step.type, step.status);
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, KEY_WOW64_32KEY,
                         GetClientStateKeyPath(), L"ap"),
              step.ap);
  }
}

TEST_F(InstallRunTest, APreferencesFileThatCannotGoNowGoesAtTheNextRestart) {
  // The reboot-time deletion is recorded, not handed to the machine.
  test_support::FaultInjectingFileSystem fs;
  fs.AddFault({.op = test_support::FaultInjectingFileSystem::Op::kMove,
               .path = preferences_file_});
  const ScopedFileSystemOverride use_fs(&fs);
  kit::test_support::ScopedLogCapture log;
  EXPECT_EQ(Run(Payload("without_version"), {.hold_preferences_file = true}),
            kInvalidArchive);
  int scheduled = 0;
  for (const auto& move :
       fs.CallsOf(test_support::FaultInjectingFileSystem::Op::kMove)) {
    if (move.path == preferences_file_ &&
        (move.flags & MOVEFILE_DELAY_UNTIL_REBOOT)) {
      ++scheduled;
    }
  }
  EXPECT_EQ(scheduled, 1);
  EXPECT_NE(log.text().find("Failed deleting initial preferences file " +
                            kit::WideToUTF8(preferences_file_.value()) +
                            ", scheduling for deletion after reboot."),
            std::string::npos);
}

// A product that a Windows Installer package manages: a successful update
// brings the package's properties along in this process, a failed one does
// not.
TEST_F(InstallRunTest, AnUpdateOfAnMsiPackageUpdatesItsPropertiesInProcess) {
  constexpr char kNoLaunch[] = R"("do_not_launch_tresk": true)";
  ASSERT_EQ(Run(Payload(kVersion), {.preferences = kNoLaunch}),
            kFirstInstallDone);
  test_support::ScopedMsiPackageKeys package;
  for (const auto key : test_support::ScopedMsiPackageKeys::kAllKeys)
    package.Create(key);
  ASSERT_TRUE(install_modes::test_support::WriteString(
      HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetClientStateKeyPath(),
      (L"EnterpriseProduct" + package.product_code()).c_str(), L""));

  {
    test_support::FaultInjectingFileSystem fs;
    fs.AddFault({.op = test_support::FaultInjectingFileSystem::Op::kMove});
    const ScopedFileSystemOverride use_fs(&fs);
    kit::test_support::ScopedLogCapture log;
    ASSERT_EQ(Run(Payload(kHigherVersion), {.preferences = kNoLaunch}),
              kInstallFailed);
  }
  const std::wstring untouched = package.Dump();
  EXPECT_NE(untouched.find(test_support::ScopedMsiPackageKeys::kOldVersion),
            std::wstring::npos);

  ASSERT_EQ(Run(Payload(kHigherVersion), {.preferences = kNoLaunch}),
            kVersionUpdated);
  for (const auto key : test_support::ScopedMsiPackageKeys::kAllKeys) {
    EXPECT_EQ(package.ReadString(key, L"DisplayVersion"),
              kit::ASCIIToWide(kHigherVersion));
    EXPECT_EQ(package.ReadDword(key, L"EstimatedSize"),
              ExpectedPackageSize(kHigherVersion, false));
  }
  EXPECT_FALSE(msi_child_.launch());
}

// Windows Installer itself runs this install: the child takes over, and a
// failed install starts none.
TEST_F(InstallRunTest, AnInstallByWindowsInstallerLeavesTheUpdateToTheChild) {
  const std::string preferences =
      R"("do_not_launch_tresk": true, "msi_product_id": )"
      R"("01234567-89AB-CDEF-0123-456789ABCDEF")";
  {
    test_support::FaultInjectingFileSystem fs;
    fs.AddFault({.op = test_support::FaultInjectingFileSystem::Op::kMove});
    const ScopedFileSystemOverride use_fs(&fs);
    kit::test_support::ScopedLogCapture log;
    ASSERT_EQ(Run(Payload(kVersion), {.preferences = preferences}),
              kInstallFailed);
  }
  EXPECT_FALSE(msi_child_.launch());

  ASSERT_EQ(Run(Payload(kVersion), {.preferences = preferences}),
            kFirstInstallDone);
  ASSERT_TRUE(msi_child_.launch());
  const kit::CommandLineArgs& child = msi_child_.launch()->command;
  EXPECT_EQ(child.program(), state_.target_path()
                                 .Append(kit::ASCIIToWide(kVersion))
                                 .Append(L"Installer\\setup.exe")
                                 .value());
  EXPECT_EQ(child.GetSwitchValue("set-display-version-product"),
            L"01234567-89AB-CDEF-0123-456789ABCDEF");
  EXPECT_EQ(child.GetSwitchValueASCII("set-display-version-value"), kVersion);
  EXPECT_EQ(child.GetSwitchValueASCII("set-estimated-size-value"),
            std::to_string(ExpectedPackageSize(kVersion, false)));
  EXPECT_TRUE(child.HasSwitch("startup-event-handle"));
  EXPECT_EQ(msi_child_.wait_milliseconds(), 30000u);
}

}  // namespace
}  // namespace installer
