#ifndef VPN_TUNNELKEEP_SERVICE_TUNNEL_SERVICE_CONTROL_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_TUNNEL_SERVICE_CONTROL_WIN_H_

// What the tunnel process asks of the service manager about its own service
// (the channel's tunnel service): to stop it, and not to restart it.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include "kit/win/service_control_manager.h"

namespace vpn {

// Sends the tunnel service the stop control, which makes the tunnel
// library return. False, after a log line, when the manager, the service or
// the control fails.
bool RequestTunnelShutdown(kit::ServiceControlManager& scm);

// Removes the tunnel service's failure actions, so that the manager does not
// restart a tunnel that refused to connect unprotected. Every failure is
// silent: the process is ending with its failure anyway.
void ClearTunnelServiceFailureActions(kit::ServiceControlManager& scm);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_TUNNEL_SERVICE_CONTROL_WIN_H_
