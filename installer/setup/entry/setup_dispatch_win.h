#ifndef INSTALLER_SETUP_ENTRY_SETUP_DISPATCH_WIN_H_
#define INSTALLER_SETUP_ENTRY_SETUP_DISPATCH_WIN_H_

// What setup does once it knows its run: the checks of the system and of the
// switches, then one one-shot task, or an install or uninstall under the
// singleton, or an elevated run of itself.

#include <functional>

#include "installer/setup/state/installer_state_win.h"
#include "installer/util/operations/install_status.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_state/installation_state_win.h"
#include "kit/command_line_args.h"
#include "kit/histograms.h"
#include "kit/path_name.h"
#include "kit/persistent_histogram_store.h"

namespace installer {

// The install and uninstall proper, plugged in by the program; a road left
// empty ends its run with kUnknownStatus, as no step set a status.
struct SetupRoads {
  std::function<InstallStatus(
      const InstallationState& installation_state,
      const kit::PathName& setup_path, const kit::CommandLineArgs& command_line,
      const InitialPreferences& preferences, InstallerState* installer_state)>
      run_install;
  std::function<InstallStatus(const InstallationState& installation_state,
                              InstallerState* installer_state,
                              const kit::PathName& setup_path,
                              const kit::CommandLineArgs& command_line)>
      run_uninstall;
};

// One run as the start-up made it; the install details are set.
struct SetupRun {
  const kit::CommandLineArgs& command_line;
  const InitialPreferences& preferences;
  // The preference "system_level" (also set by the switch and the
  // environment).
  bool system_level_requested = false;
  InstallationState* installation_state = nullptr;
  InstallerState* installer_state = nullptr;
  // Disabled for the runs whose metrics are not kept (an uninstall, a
  // browser directory's configuration).
  kit::PersistentHistogramStore* histogram_store = nullptr;
  // Where the install and uninstall record their histograms: the store's.
  kit::HistogramRecorder* histogram_recorder = nullptr;
  const SetupRoads& roads;
};

// Returns the process's exit code. In order: "uninstall" disables the
// histogram store; Windows older than 10 ends with kOsNotSupported and COM
// that cannot be entered with kOsError (each written for the updater with
// its message); a run the install mode cannot serve ends with
// kModeNotSupported, a retired option with kInvalidOption (neither written);
// "configure-browser-in-directory" disables the store; then the first
// one-shot switch present acts. Otherwise a system-level request by a user
// without an administrator's rights relaunches setup elevated; else, under
// the setup singleton (kSetupBusy, written, when another setup holds it),
// the uninstall road with "uninstall" and the install road without (then
// the referral code and the legacy entries' removal), whose status is
// recorded in the histograms and gives the exit code (0 for an uninstall of
// an MSI install, whatever its status).
int DispatchSetup(const SetupRun& run);

}  // namespace installer

#endif  // INSTALLER_SETUP_ENTRY_SETUP_DISPATCH_WIN_H_
