#ifndef INSTALLER_SETUP_ENTRY_ONE_SHOT_SWITCHES_WIN_H_
#define INSTALLER_SETUP_ENTRY_ONE_SHOT_SWITCHES_WIN_H_

// The switches that make setup do one maintenance task instead of an install
// or uninstall, in their fixed order of precedence.

#include <optional>

#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_state/installation_state_win.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

class InstallerState;

// What the tasks may use, built once the switches have passed their checks.
struct OneShotContext {
  const kit::CommandLineArgs& command_line;
  const InitialPreferences& preferences;
  // Read again by the tasks that take the setup singleton.
  InstallationState& installation_state;
  InstallerState& installer_state;
  // The running setup program's own file.
  const kit::PathName& setup_path;
  // The version installed at the run's level; invalid when none is.
  const kit::VersionNumber& current_version;
};

// Performs the task of the first one-shot switch present, in table order, and
// returns the process's exit code; none when no one-shot switch is present.
// Each task's status is its exit code as it is, success or not.
std::optional<int> RunOneShotSwitch(const OneShotContext& context);

}  // namespace installer

#endif  // INSTALLER_SETUP_ENTRY_ONE_SHOT_SWITCHES_WIN_H_
