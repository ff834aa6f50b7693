#ifndef VPN_TUNNELKEEP_STATUS_TRAY_WIREGUARD_MANAGER_CLIENT_BINDING_WIN_H_
#define VPN_TUNNELKEEP_STATUS_TRAY_WIREGUARD_MANAGER_CLIENT_BINDING_WIN_H_

// The status tray's manager client bound to the VPN shared layer's COM
// client.

#include "vpn/tunnelkeep/status_tray/wireguard_manager_client.h"

namespace vpn {

// The process's binding; it holds no state.
WireguardManagerClient& GetSystemWireguardManagerClient();

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_STATUS_TRAY_WIREGUARD_MANAGER_CLIENT_BINDING_WIN_H_
