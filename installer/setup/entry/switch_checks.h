#ifndef INSTALLER_SETUP_ENTRY_SWITCH_CHECKS_H_
#define INSTALLER_SETUP_ENTRY_SWITCH_CHECKS_H_

// The checks setup makes of its switches before it acts on any: requests the
// install mode cannot serve, and options of products long gone.

#include "install_modes/install_modes.h"
#include "kit/command_line_args.h"

namespace installer {

// False when `mode` cannot serve the run: it has no system level and the run
// asks for one ("system_level" requested, or "self-destruct" or
// "remove-tresk-registration" present), or it may not make the browser the
// default and "register-tresk-browser" is present.
bool InstallModeAllowsRun(const install_modes::InstallMode& mode,
                          bool system_level_requested,
                          const kit::CommandLineArgs& command_line);

// True when any switch of a retired option is present.
bool HasUnsupportedSwitch(const kit::CommandLineArgs& command_line);

}  // namespace installer

#endif  // INSTALLER_SETUP_ENTRY_SWITCH_CHECKS_H_
