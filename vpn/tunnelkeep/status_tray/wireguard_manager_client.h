#ifndef VPN_TUNNELKEEP_STATUS_TRAY_WIREGUARD_MANAGER_CLIENT_H_
#define VPN_TUNNELKEEP_STATUS_TRAY_WIREGUARD_MANAGER_CLIENT_H_

// The two calls of the VPN manager's COM client that the status tray makes,
// as a seam: the manager object is served by the tunnelkeep service, which
// tests of the tray do not run.

#include <optional>
#include <string>

#include "kit/once_callback.h"

namespace vpn {

class WireguardManagerClient {
 public:
  // True exactly when the service accepted the call.
  using Reply = kit::OnceCallback<void(bool)>;

  virtual ~WireguardManagerClient() = default;

  // EnableOrvaneVpnWireguardService: returns at once; `reply` runs later on
  // the caller's sequence. Four empty strings and no URL ask the service to
  // reconnect with its last configuration.
  virtual void EnableOrvaneVpnWireguardService(
      const std::string& public_key, const std::string& private_key,
      const std::string& address, const std::string& endpoint,
      bool allow_lan_traffic, const std::optional<std::string>& smart_proxy_url,
      Reply reply) = 0;
  // DisableOrvaneVpnWireguardService, with the same reply rule.
  virtual void DisableOrvaneVpnWireguardService(Reply reply) = 0;
};

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_STATUS_TRAY_WIREGUARD_MANAGER_CLIENT_H_
