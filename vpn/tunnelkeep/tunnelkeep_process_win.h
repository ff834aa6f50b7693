#ifndef VPN_TUNNELKEEP_TUNNELKEEP_PROCESS_WIN_H_
#define VPN_TUNNELKEEP_TUNNELKEEP_PROCESS_WIN_H_

// The whole life of one tunnelkeep process.

#include "vpn/tunnelkeep/tunnelkeep_roles_win.h"

namespace vpn {

// Returns the exit code with the process-wide singletons destroyed. First
// the process follows only trusted redirections, then it reads its command
// line and logs to the system's debug log, to standard error and, with
// "log-file", appending to that file (verbose level 1 and up: the VPN
// programs' diagnostics are at that level); then DispatchTunnelkeep.
int RunTunnelkeepProcess(const TunnelkeepRoles& roles,
                         const TunnelkeepBindings& bindings);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_TUNNELKEEP_PROCESS_WIN_H_
