#ifndef VPN_COMMON_IP_LITERAL_H_
#define VPN_COMMON_IP_LITERAL_H_

// Parsing of IP address literals from outside text, and the dotted-decimal
// form of an IPv4 address.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vpn {

// An IP address read from text that came from outside: the connection strings
// handed over by the browser and the AllowedIPs entries of a configuration.
struct IpLiteral {
  enum class Family { kIPv4, kIPv6 };

  Family family = Family::kIPv4;
  uint32_t ipv4 = 0;                  // Host byte order; set for kIPv4.
  std::array<uint16_t, 8> ipv6 = {};  // Eight 16-bit pieces; set for kIPv6.

  int BitCount() const { return family == Family::kIPv4 ? 32 : 128; }
};

// Text holding a ':' is read as an IPv6 address without brackets; any other
// text as an IPv4 address by the host rules of URLs: one to four dot-separated
// numbers, each decimal, "0x"-prefixed hexadecimal or "0"-prefixed octal, the
// last one filling the remaining bytes, with one trailing dot allowed (so
// "10.8" is 10.0.0.8 and "0x0a.1" is 10.0.0.1).
std::optional<IpLiteral> ParseIpLiteral(std::string_view text);

// "a.b.c.d" in decimal.
std::string FormatIPv4(uint32_t address);

}  // namespace vpn

#endif  // VPN_COMMON_IP_LITERAL_H_
