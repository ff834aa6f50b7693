#ifndef VPN_COMMON_WIREGUARD_MANAGER_CLIENT_WIN_H_
#define VPN_COMMON_WIREGUARD_MANAGER_CLIENT_WIN_H_

// The client of the VPN manager that tunnelkeep serves over COM: connecting
// and disconnecting the WireGuard VPN from another process, with the user's
// proxy auto-configuration set for the operator's smart-proxy routing while
// connected. The COM calls go through the seam of vpn_manager_com_win.h.

#include <optional>
#include <string>
#include <string_view>

#include "kit/once_callback.h"

namespace vpn {

// Asks the manager to connect with the given WireGuard keys, address and
// endpoint (UTF-8). Four empty strings ask it to reconnect with its last
// configuration; with no URL besides, the stored smart-proxy URL stays as it
// is. Any other call makes `smart_proxy_url` (empty when none) the
// process's smart-proxy URL, which becomes the user's proxy setting unless
// the user has one. Returns at once; `callback` runs later on the caller's
// sequence (which must have one) with true exactly when the manager accepted
// the call. The COM work runs on a thread of its own in a single-threaded
// apartment.
void EnableOrvaneVpnWireguardService(
    std::string_view public_key, std::string_view private_key,
    std::string_view address, std::string_view endpoint, bool allow_lan_traffic,
    const std::optional<std::string>& smart_proxy_url,
    kit::OnceCallback<void(bool)> callback);

// Removes the user's proxy setting when it is on the operator's PAC host (or
// under it), then asks the manager to disconnect. Same reply rule.
void DisableOrvaneVpnWireguardService(kit::OnceCallback<void(bool)> callback);

// The work of the two calls above, run on a COM single-threaded apartment
// thread; each returns whether the manager accepted the call. The proxy
// setting is handled before the manager is contacted, so it changes even
// when the manager cannot be reached.
bool EnableVpnOnComThread(const std::string& public_key,
                          const std::string& private_key,
                          const std::string& address,
                          const std::string& endpoint, bool allow_lan_traffic);
bool DisableVpnOnComThread();

}  // namespace vpn

#endif  // VPN_COMMON_WIREGUARD_MANAGER_CLIENT_WIN_H_
