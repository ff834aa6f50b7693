// A program for the install tests that fails an install as setup would fail
// it: it starts setup's crash reporting, then installs a first version
// whose install list fails at its first step, in install folders of its
// own, with the random draw behind the dump sampling fixed:
//   --dump-dir=<dir> --mode-index=<row of kInstallModes> --channel=<text>
//   --random=<draw>
// Its exit code is the install's status; 90 means crash reporting did not
// start. Started with the crash handler's process type, it is its own
// crash handler, as setup is.

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "install_modes/testing/install_details_for_test.h"
#include "installer/setup/crash/installer_crash_reporting_win.h"
#include "installer/setup/new_version/dump_sampling.h"
#include "installer/setup/new_version/install_new_version_win.h"
#include "installer/setup/state/install_params_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/testing/install_roots.h"
#include "installer/util/work_items/work_item_fault_point.h"
#include "kit/command_line_args.h"
#include "kit/crash/crash_reporting_win.h"
#include "kit/path_lookup.h"
#include "kit/string_conversions.h"
#include "kit/testing/scratch_dir.h"
#include "kit/version_number.h"
#include "kit/win/file_util.h"
#include "kit/win/windows_paths.h"

namespace {

constexpr char kVersion[] = "1.0.0.0";

bool WriteFile(const kit::PathName& path, const std::string& text) {
  std::ofstream file(std::filesystem::path(path.value()),
                     std::ios::binary | std::ios::trunc);
  file << text;
  return static_cast<bool>(file);
}

// An unpacked payload and the setup it came with, as the install run hands
// them over.
bool LayPayload(const kit::PathName& source, const kit::PathName& archive,
                const kit::PathName& setup) {
  const kit::PathName version_dir = source.Append(kit::ASCIIToWide(kVersion));
  return kit::CreateDirectoryAndGetError(version_dir, nullptr) &&
         kit::CreateDirectoryAndGetError(archive.DirName(), nullptr) &&
         WriteFile(version_dir.Append(L"payload.dll"), "payload") &&
         WriteFile(source.Append(L"kestrav.exe"), "browser") &&
         WriteFile(archive, "archive") && WriteFile(setup, "setup");
}

}  // namespace

int wmain() {
  const kit::CommandLineArgs command_line =
      kit::CommandLineArgs::ForCurrentProcess();
  if (command_line.GetSwitchValueASCII(kit::kProcessTypeSwitch) ==
      kit::kCrashHandlerProcessType) {
    return kit::RunAsCrashHandler(command_line, kit::PathName(),
                                  kit::kProcessTypeSwitch,
                                  kit::kUserDataDirSwitch);
  }
  install_modes::test_support::UseInstallDetails(
      std::strtoul(command_line.GetSwitchValueASCII("mode-index").c_str(),
                   nullptr, 10),
      command_line.GetSwitchValue("channel"));
  installer::RegisterPathProviders();
  const kit::test_support::ScratchDir scratch;
  const installer::test_support::InstallRootOverrides roots =
      installer::test_support::OverrideInstallRoots(scratch);
  const kit::ScopedPathOverride dumps(
      kit::GetPathLookup(), installer::PATH_CRASH_DUMPS,
      kit::PathName(command_line.GetSwitchValue("dump-dir")));

  installer::InitialPreferences preferences;
  if (!preferences.Parse(R"({"distribution": {}})") ||
      !installer::StartInstallerCrashReportingAt(preferences,
                                                 /*system_level=*/false,
                                                 &kit::StartCrashReporting)) {
    return 90;
  }

  installer::InstallationState installation_state;
  installation_state.Initialize();
  installer::InstallerState state;
  state.Initialize(kit::CommandLineArgs(L"setup.exe"), preferences,
                   installation_state);
  const kit::PathName source = scratch.Append(L"unpack\\Tresk-bin");
  const kit::PathName temp = scratch.Append(L"work");
  const kit::PathName setup = scratch.Append(L"setup.exe");
  if (!LayPayload(source, temp.Append(L"tresk.7z"), setup)) return 91;
  state.set_archive_path(temp.Append(L"tresk.7z"));
  const kit::VersionNumber current;
  const kit::VersionNumber new_version(kVersion);
  const installer::InstallParams params{
      state, installation_state, setup, current, source,
      temp,  new_version,        1234};

  const installer::ScopedUniformRandomOverride draw(
      std::strtod(command_line.GetSwitchValueASCII("random").c_str(), nullptr));
  const installer::ScopedWorkItemFaultPoint fault(
      installer::WorkItemFaultTiming::kBeforeStep,
      [](const installer::WorkItem&) { return false; });
  return static_cast<int>(
      installer::InstallNewVersion(params, kit::PathName(), preferences));
}
