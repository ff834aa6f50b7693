#ifndef INSTALLER_SETUP_REGISTRATION_REMOVAL_REMOVE_REGISTRATION_SWITCH_WIN_H_
#define INSTALLER_SETUP_REGISTRATION_REMOVAL_REMOVE_REGISTRATION_SWITCH_WIN_H_

// The one-shot switch "remove-tresk-registration": an elevated setup removes
// the browser's machine-wide registration for the suffix it was given.

#include "installer/util/operations/install_status.h"
#include "kit/command_line_args.h"

namespace installer {

class InstallerState;

// Removes the registration under HKLM with the suffix that
// "register-tresk-browser-suffix" names (none without the switch). The
// suffix comes from the command line and becomes part of key names, so one
// that is not a sound suffix is refused with an ERROR line: nothing is
// removed and the status stays kUnknownStatus. Otherwise kUninstallDone.
InstallStatus HandleRemoveRegistrationSwitch(
    const InstallerState& state, const kit::CommandLineArgs& command_line);

}  // namespace installer

#endif  // INSTALLER_SETUP_REGISTRATION_REMOVAL_REMOVE_REGISTRATION_SWITCH_WIN_H_
