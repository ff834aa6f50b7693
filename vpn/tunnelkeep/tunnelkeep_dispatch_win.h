#ifndef VPN_TUNNELKEEP_TUNNELKEEP_DISPATCH_WIN_H_
#define VPN_TUNNELKEEP_TUNNELKEEP_DISPATCH_WIN_H_

// What tunnelkeep does once its process is set up: serve as its own crash
// handler, or play one role chosen by its switches.

#include "kit/command_line_args.h"
#include "vpn/tunnelkeep/tunnelkeep_roles_win.h"

namespace vpn {

// Returns the process's exit code. In order: a non-empty "type" sets up
// crash reporting (vpn/common/vpn_crash_reporter_client_win.h); "type"
// "crashpad-handler" makes the process the crash handler, serving the
// client its command line names with the log in "user-data-dir", and
// nothing else runs (no COM, no install details, no locale pack).
// Otherwise the process is hardened, the install details are built from
// the program's path and the thread enters the multithreaded apartment
// (failing that: an ERROR "Failed to initialize COM" and -1); then
// "connect" runs the tunnel with the configuration path it names, before
// any locale pack is loaded; else ProcessUserLevelCommand; else the
// service. COM is left just before returning.
int DispatchTunnelkeep(const kit::CommandLineArgs& command_line,
                       const TunnelkeepRoles& roles,
                       const TunnelkeepBindings& bindings);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_TUNNELKEEP_DISPATCH_WIN_H_
