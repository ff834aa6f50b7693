#ifndef VPN_TUNNELKEEP_SERVICE_TUNNEL_PROCESS_ENVIRONMENT_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_TUNNEL_PROCESS_ENVIRONMENT_WIN_H_

// The system's side of the tunnel process's environment: real waits, plain
// threads and the termination of the process.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <functional>

#include "kit/win/owned_handle.h"
#include "vpn/tunnelkeep/service/tunnel_process_environment_seam_win.h"

namespace vpn {

WatchdogTimers& GetSystemWatchdogTimers();

// CreateThread running `body`; invalid when the thread cannot be made.
kit::OwnedHandle StartPlainThread(std::function<void()> body);

// TerminateProcess of the current process.
void TerminateCurrentProcess(UINT exit_code);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_TUNNEL_PROCESS_ENVIRONMENT_WIN_H_
