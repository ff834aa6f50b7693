#ifndef VPN_TUNNELKEEP_TUNNEL_ROLE_WIN_H_
#define VPN_TUNNELKEEP_TUNNEL_ROLE_WIN_H_

// The "connect" role: the tunnel process over the program's bindings, with
// the tunnel library placed beside the program.

#include "kit/path_name.h"

namespace vpn {

struct TunnelkeepBindings;

// RunWireguardTunnelService (vpn/tunnelkeep/service/tunnel_process_win.h) with
// the system's waits and threads; 0 or 1.
int RunTunnelRole(const kit::PathName& config_path,
                  const TunnelkeepBindings& bindings);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_TUNNEL_ROLE_WIN_H_
