#ifndef INSTALLER_SETUP_LAUNCH_CONFIGURE_BROWSER_IN_DIRECTORY_WIN_H_
#define INSTALLER_SETUP_LAUNCH_CONFIGURE_BROWSER_IN_DIRECTORY_WIN_H_

// Setup's switch "configure-browser-in-directory": app-container access to a
// browser that lives in a directory of its own.

#include <cstdint>

#include "kit/command_line_args.h"

namespace installer {

// The directory of the switch "configure-browser-in-directory" of
// `command_line` gets the capability SIDs' access
// (GrantCapabilitySidsAccess). Gives status 78 when it did; 79, with an
// ERROR line, when the directory is empty or not absolute, and 79 when the
// grant failed.
int32_t ConfigureBrowserInDirectory(const kit::CommandLineArgs& command_line);

}  // namespace installer

#endif  // INSTALLER_SETUP_LAUNCH_CONFIGURE_BROWSER_IN_DIRECTORY_WIN_H_
