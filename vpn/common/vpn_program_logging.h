#ifndef VPN_COMMON_VPN_PROGRAM_LOGGING_H_
#define VPN_COMMON_VPN_PROGRAM_LOGGING_H_

// The log of a VPN program's process, set up once at its start.

#include "kit/command_line_args.h"

namespace vpn {

// Logs to the system's debug log, to standard error and, with "log-file",
// appending to that (wide) path; verbose level 1 and up, where the VPN
// programs' diagnostics are.
void InitVpnProgramLogging(const kit::CommandLineArgs& command_line);

}  // namespace vpn

#endif  // VPN_COMMON_VPN_PROGRAM_LOGGING_H_
