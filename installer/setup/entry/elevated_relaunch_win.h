#ifndef INSTALLER_SETUP_ENTRY_ELEVATED_RELAUNCH_WIN_H_
#define INSTALLER_SETUP_ENTRY_ELEVATED_RELAUNCH_WIN_H_

// A system-level run asked for by a user without an administrator's rights:
// setup starts itself again elevated, once, and ends as that run ends.

#include "kit/command_line_args.h"

namespace installer {

class InstallerState;

// `command_line` with "run-as-admin" added, and "system-level" unless it is
// there already (the request may have come from the preferences or the
// environment, which the elevated run reads afresh).
kit::CommandLineArgs MakeElevatedCommandLine(
    const kit::CommandLineArgs& command_line);

// When `command_line` already holds "run-as-admin" the elevated run itself
// lacks the rights: the failure is logged, written for the updater
// (kInsufficientRights with its message) and is the exit code. Otherwise
// runs MakeElevatedCommandLine through the "runas" verb and waits for it: the
// exit code is that run's, or kUnknownStatus when it could not be started
// (the user declined) or its end could not be read.
int RelaunchElevated(const kit::CommandLineArgs& command_line,
                     const InstallerState& installer_state);

}  // namespace installer

#endif  // INSTALLER_SETUP_ENTRY_ELEVATED_RELAUNCH_WIN_H_
