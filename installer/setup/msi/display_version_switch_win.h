#ifndef INSTALLER_SETUP_MSI_DISPLAY_VERSION_SWITCH_WIN_H_
#define INSTALLER_SETUP_MSI_DISPLAY_VERSION_SWITCH_WIN_H_

// The one-shot switch "set-display-version-product" that makes setup the
// properties child, with its three companion switches read from the
// command line.

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "kit/command_line_args.h"
#include "kit/win/owned_handle.h"

namespace installer {

// An unsigned decimal number; 0 when `text` is empty or holds anything else
// (a sign, blanks, digits beyond the range).
uint64_t ParseUnsignedSwitchValue(std::string_view text);

// The handle numbered `value` as this process's own, when it names an event
// object; none for 0, for the pseudo-handles (-12 to -1), for a number that
// is no handle and for a handle of another object type, which stays open
// and unowned so that no unrelated object is set or closed.
kit::OwnedHandle TakeStartupEvent(uint64_t value);

// Runs OverwriteInstallerPropertiesChild with the product code
// ("set-display-version-product"), the version ("set-display-version-value"),
// the size ("set-estimated-size-value") and the startup event
// ("startup-event-handle"). The exit code is the Win32 error code.
int HandleSetDisplayVersionSwitch(const kit::CommandLineArgs& command_line);

}  // namespace installer

#endif  // INSTALLER_SETUP_MSI_DISPLAY_VERSION_SWITCH_WIN_H_
