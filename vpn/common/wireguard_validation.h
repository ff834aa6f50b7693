#ifndef VPN_COMMON_WIREGUARD_VALIDATION_H_
#define VPN_COMMON_WIREGUARD_VALIDATION_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vpn {

// Checks of the connection strings that the browser hands to the VPN manager
// before they go into a WireGuard configuration. Each returns none for a value
// it refuses and says why in a verbose log line; no line ever carries the value
// itself.

// `value` unchanged when it is base64 text of a 32-byte key. `field_name`
// ("public_key", "private_key") names the value in the log.
std::optional<std::string> ValidateKey(std::string_view value,
                                       std::string_view field_name);

// The IPv4 address in dotted-decimal form ("10.8" gives "10.0.0.8"); refuses
// IPv6, loopback and link-local addresses.
std::optional<std::string> ValidateAddress(std::string_view value);

// The host of a "host[:port]" endpoint when it lies in one of the operator's
// domains; the port, when present, must be a valid port number and is dropped.
std::optional<std::string> ValidateEndpoint(std::string_view value);

// ValidateEndpoint against the given domains instead of the operator's, tried
// in order.
std::optional<std::string> ValidateEndpointForDomains(
    std::string_view value, std::span<const std::string_view> domains);

}  // namespace vpn

#endif  // VPN_COMMON_WIREGUARD_VALIDATION_H_
