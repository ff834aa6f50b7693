#ifndef VPN_COMMON_WIREGUARD_CONFIG_H_
#define VPN_COMMON_WIREGUARD_CONFIG_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vpn {

// The text of the WireGuard configuration file that the tunnel reads, and the
// readers of it that the tunnel service needs. Pure text: no files, no state.

// The configuration for one connection; none when any of the four strings is
// empty. The strings are taken as they are: callers pass them through the
// validators first.
std::optional<std::string> CreateWireguardConfig(
    std::string_view client_private_key, std::string_view server_public_key,
    std::string_view vpn_server_hostname, std::string_view mapped_ipv4_address,
    bool allow_lan_traffic);

// The non-empty, trimmed entries of the first "AllowedIPs = " line.
std::vector<std::string> GetConfigAllowedIps(std::string_view config);

// `config` with the value of its first "AllowedIPs = " line replaced by the
// routes for `allow_lan_traffic`; none when there is no such line.
std::optional<std::string> ApplyAllowLanTrafficToConfig(std::string_view config,
                                                        bool allow_lan_traffic);

// Whether an AllowedIPs entry is a CIDR block of prefix length 0.
// Configurations that keep the local networks reachable have none, and only
// those get the tunnel's own kill switch.
bool ConfigHasDefaultRoute(std::string_view config);

}  // namespace vpn

#endif  // VPN_COMMON_WIREGUARD_CONFIG_H_
