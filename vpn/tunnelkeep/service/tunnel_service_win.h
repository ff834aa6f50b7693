#ifndef VPN_TUNNELKEEP_SERVICE_TUNNEL_SERVICE_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_TUNNEL_SERVICE_WIN_H_

// Installing the channel's per-connection tunnel service for a WireGuard
// configuration: the service that runs tunnelkeep with "connect" set to the
// configuration file, replacing the previous one, for the manager object's
// connect calls.

#include <string_view>

#include "kit/win/service_control_manager.h"
#include "vpn/common/tunnel_service_removal_win.h"

namespace vpn {

// `config` is the transfer form: the configuration text, UTF-8, in standard
// base64; empty to reuse the last used configuration file ("ConfigPath").
// On false the thread's last error tells why, for the caller to hand on.

// Counts the launch, removes the previous tunnel service and installs the new
// one, all under the tunnel service lock.
bool LaunchWireguardService(kit::ServiceControlManager& scm,
                            std::wstring_view config);

// Writes a new configuration into a fresh directory of the configuration tree
// "OrvaneVpn" in the process's temporary directory (or takes the last used
// one), then creates, configures and starts the tunnel service for it
// (automatic start, LocalSystem, after "Nsi" and "TcpIp", unrestricted service
// SID, the VPN services' failure actions). A new path is stored as
// "ConfigPath", and the directory of the one it replaces, when that lies in
// the configuration tree, is removed. A launch that fails leaves neither the
// service it created nor the directory it wrote.
bool InstallWireguardTunnelService(const ScopedTunnelServiceLock& lock,
                                   kit::ServiceControlManager& scm,
                                   std::wstring_view config);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_TUNNEL_SERVICE_WIN_H_
