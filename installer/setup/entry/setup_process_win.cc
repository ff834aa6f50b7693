#include "installer/setup/entry/setup_process_win.h"

#include <windows.h>

#include "install_modes/install_util.h"
#include "installer/setup/crash/installer_crash_keys_win.h"
#include "installer/setup/crash/installer_crash_reporting_win.h"
#include "installer/setup/crash/setup_crash_keys.h"
#include "installer/setup/entry/processor_info.h"
#include "installer/setup/entry/setup_install_details_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/preferences/installer_log_win.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "installer/util/product_state/installation_state_win.h"
#include "kit/at_exit_manager.h"
#include "kit/command_line_args.h"
#include "kit/crash/crash_reporting_win.h"
#include "kit/histograms.h"
#include "kit/logging.h"
#include "kit/persistent_histogram_store.h"
#include "kit/win/process_hardening.h"

namespace installer {

int RunSetupProcess(const SetupRoads& roads) {
  if (!IsProcessorSupported()) return kCpuNotSupported;

  kit::PersistentHistogramStore histogram_store("SetupMetrics");
  kit::AtExitManager exit_manager;
  const kit::CommandLineArgs command_line =
      kit::CommandLineArgs::ForCurrentProcess();

  if (command_line.GetSwitchValueASCII("type") ==
      kit::kCrashHandlerProcessType) {
    histogram_store.Disable();
    return kit::RunAsCrashHandler(command_line, kit::PathName(), "type",
                                  "user-data-dir");
  }

  RegisterPathProviders();
  const InitialPreferences& preferences =
      InitialPreferences::ForCurrentProcess();
  InitInstallerLogging(preferences);
  VLOG(1) << "Command Line: " << command_line.ToString();

  InitializeInstallDetails(command_line, preferences);
  const bool system_level = install_modes::IsSystemInstall();
  VLOG(1) << "system install is " << (system_level ? "true" : "false");

  InstallationState installation_state;
  installation_state.Initialize();
  InstallerState installer_state;
  installer_state.Initialize(command_line, preferences, installation_state);
  histogram_store.SetBaseDirectory(installer_state.target_path().value());

  StartInstallerCrashReporting(preferences, installer_state);
  SetInstallerCrashKeys(installer_state);
  SetSwitchCrashKeys(kit::CommandLineArgs::SplitArgv(::GetCommandLineW()),
                     SwitchFilter());

  kit::HardenProcess();

  return DispatchSetup(
      {.command_line = command_line,
       .preferences = preferences,
       .system_level_requested = system_level,
       .installation_state = &installation_state,
       .installer_state = &installer_state,
       .histogram_store = &histogram_store,
       .histogram_recorder = &kit::HistogramRecorder::ForCurrentProcess(),
       .roads = roads});
}

}  // namespace installer
