#ifndef INSTALLER_UTIL_PRODUCT_PATHS_MODE_SWITCHES_H_
#define INSTALLER_UTIL_PRODUCT_PATHS_MODE_SWITCHES_H_

// Command lines that setup builds for itself and for an installed program:
// a quoted program with its arguments, and the switches that carry the
// running install mode and channel over to the new process.

#include <string_view>

#include "kit/command_line_args.h"

namespace installer {

// Parses `"program" arguments` as a command line into `command`: the
// program as one token whatever blanks it holds, the arguments by the
// Windows rules.
void BuildQuotedCommandLine(std::wstring_view program,
                            std::wstring_view arguments,
                            kit::CommandLineArgs* command);

// Adds the mode's install switch ("tresk-beta", "tresk-dev", "tresk-sxs";
// none for the stable mode) and, when the updater decided the channel, the
// switch "channel" with the updater's value as read. The install details
// must be set.
void AppendModeSwitches(kit::CommandLineArgs* command);

}  // namespace installer

#endif  // INSTALLER_UTIL_PRODUCT_PATHS_MODE_SWITCHES_H_
