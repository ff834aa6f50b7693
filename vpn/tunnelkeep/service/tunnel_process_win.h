#ifndef VPN_TUNNELKEEP_SERVICE_TUNNEL_PROCESS_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_TUNNEL_PROCESS_WIN_H_

// The tunnel process ("connect"): hosts the tunnel library as the channel's
// tunnel service and, when the configuration leaves local networks outside
// the tunnel, keeps it behind the kill-switch firewall, never letting it run
// unprotected.

#include "kit/once_callback.h"
#include "kit/path_name.h"
#include "vpn/tunnelkeep/service/tunnel_library_seam_win.h"
#include "vpn/tunnelkeep/service/tunnel_process_environment_seam_win.h"

namespace vpn {

// Runs the tunnel of the configuration at `config_path` from a private copy,
// until the tunnel service stops. A configuration with a default route runs
// as it is; any other first gets the firewall, the adapter watch and the
// settle watchdog, and refuses to run when one of them cannot be set up
// (telling the sessions "notify-disconnected" and clearing the service's
// failure actions). Returns 0 after a tunnel that ended well (the launch
// counter reset), 1 otherwise.
int RunWireguardTunnelService(const kit::PathName& config_path,
                              const TunnelProcessEnvironment& environment);

// Runs the tunnel and, once it stops, `after_stop` (which must be set). A
// tunnel that ended well resets the launch counter and gives 0; one that
// did not tells the sessions "notify-disconnected" and gives 1.
int CallWireGuardTunnelService(TunnelLibrary& library,
                               const kit::PathName& config_path,
                               kit::OnceCallback<void()> after_stop);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_TUNNEL_PROCESS_WIN_H_
