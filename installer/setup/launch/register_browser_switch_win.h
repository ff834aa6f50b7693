#ifndef INSTALLER_SETUP_LAUNCH_REGISTER_BROWSER_SWITCH_WIN_H_
#define INSTALLER_SETUP_LAUNCH_REGISTER_BROWSER_SWITCH_WIN_H_

// Setup's switch "register-tresk-browser": the browser registers itself with
// the shell, for every protocol it handles or for a list of them.

#include <cstdint>

#include "kit/command_line_args.h"

namespace installer {

// Registers the browser that the switch "register-tresk-browser" of
// `command_line` names, with the suffix "register-tresk-browser-suffix"
// names: for the protocol list of "register-url-protocol" when that switch is
// present, else with all its entries; never through an elevated run. Gives
// status 30 when the registration succeeded, else 22: also, with an ERROR
// line and before any key name is formed, for a suffix that is not a sound
// one, a browser path that is not absolute and a protocol list that cannot be
// read.
int32_t RegisterBrowserForSwitch(const kit::CommandLineArgs& command_line);

}  // namespace installer

#endif  // INSTALLER_SETUP_LAUNCH_REGISTER_BROWSER_SWITCH_WIN_H_
