#include "vpn/common/wireguard_config.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "kit/logging.h"
#include "vpn/common/ip_literal.h"

namespace vpn {
namespace {

constexpr std::string_view kConfigTemplate =
    "\n"
    "  [Interface]\n"
    "  PrivateKey = {client_private_key}\n"
    "  Address = {mapped_ipv4_address}\n"
    "  DNS = {dns_servers}\n"
    "  [Peer]\n"
    "  PublicKey = {server_public_key}\n"
    "  AllowedIPs = {allowed_ips}\n"
    "  Endpoint = {vpn_server_hostname}:51821\n";

constexpr std::string_view kDnsServers = "1.1.1.1";
constexpr std::string_view kAllowedIpsKey = "AllowedIPs = ";

// Both families split in halves instead of one default route each, so that the
// local networks keep their more specific routes.
std::string_view AllowedIpsFor(bool allow_lan_traffic) {
  return allow_lan_traffic ? "0.0.0.0/1, 128.0.0.0/1, ::/1, 8000::/1"
                           : "0.0.0.0/0, ::/0";
}

// The offsets of the first AllowedIPs value: from after the key to the next
// line feed or the end of the text.
std::optional<std::pair<size_t, size_t>> FindAllowedIpsValue(
    std::string_view config) {
  size_t key = config.find(kAllowedIpsKey);
  if (key == std::string_view::npos) return std::nullopt;
  size_t begin = key + kAllowedIpsKey.size();
  size_t end = config.find('\n', begin);
  if (end == std::string_view::npos) end = config.size();
  return std::make_pair(begin, end);
}

std::optional<uint32_t> ParsePrefixLength(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 128) return std::nullopt;  // No family has more bits.
  }
  return value;
}

bool IsAsciiWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

std::string_view TrimAsciiWhitespace(std::string_view text) {
  while (!text.empty() && IsAsciiWhitespace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsAsciiWhitespace(text.back())) text.remove_suffix(1);
  return text;
}

// An "address/length" entry with a length that fits the address's family.
std::optional<uint32_t> CidrPrefixLength(std::string_view entry) {
  size_t slash = entry.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::optional<IpLiteral> address = ParseIpLiteral(entry.substr(0, slash));
  std::optional<uint32_t> length = ParsePrefixLength(entry.substr(slash + 1));
  if (!address || !length ||
      *length > static_cast<uint32_t>(address->BitCount())) {
    return std::nullopt;
  }
  return length;
}

}  // namespace

std::optional<std::string> CreateWireguardConfig(
    std::string_view client_private_key, std::string_view server_public_key,
    std::string_view vpn_server_hostname, std::string_view mapped_ipv4_address,
    bool allow_lan_traffic) {
  if (client_private_key.empty() || server_public_key.empty() ||
      vpn_server_hostname.empty() || mapped_ipv4_address.empty()) {
    return std::nullopt;
  }
  const std::pair<std::string_view, std::string_view> substitutions[] = {
      {"{client_private_key}", client_private_key},
      {"{server_public_key}", server_public_key},
      {"{vpn_server_hostname}", vpn_server_hostname},
      {"{mapped_ipv4_address}", mapped_ipv4_address},
      {"{dns_servers}", kDnsServers},
      {"{allowed_ips}", AllowedIpsFor(allow_lan_traffic)},
  };
  // One pass over the template: a value is copied, never searched for
  // placeholders itself.
  std::string config;
  std::string_view rest = kConfigTemplate;
  for (size_t open; (open = rest.find('{')) != std::string_view::npos;) {
    config += rest.substr(0, open);
    rest.remove_prefix(open);
    auto match = std::find_if(
        std::begin(substitutions), std::end(substitutions),
        [&](const auto& entry) { return rest.starts_with(entry.first); });
    CHECK(match != std::end(substitutions))
        << "unknown placeholder in the configuration template";
    config += match->second;
    rest.remove_prefix(match->first.size());
  }
  config += rest;
  return config;
}

std::vector<std::string> GetConfigAllowedIps(std::string_view config) {
  std::vector<std::string> entries;
  std::optional<std::pair<size_t, size_t>> value = FindAllowedIpsValue(config);
  if (!value) return entries;
  std::string_view rest =
      config.substr(value->first, value->second - value->first);
  while (true) {
    size_t comma = rest.find(',');
    std::string_view piece = TrimAsciiWhitespace(rest.substr(0, comma));
    if (!piece.empty()) entries.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return entries;
}

std::optional<std::string> ApplyAllowLanTrafficToConfig(
    std::string_view config, bool allow_lan_traffic) {
  std::optional<std::pair<size_t, size_t>> value = FindAllowedIpsValue(config);
  if (!value) return std::nullopt;
  std::string rewritten(config.substr(0, value->first));
  rewritten += AllowedIpsFor(allow_lan_traffic);
  rewritten += config.substr(value->second);
  return rewritten;
}

bool ConfigHasDefaultRoute(std::string_view config) {
  for (const std::string& entry : GetConfigAllowedIps(config)) {
    if (CidrPrefixLength(entry) == 0u) return true;
  }
  return false;
}

}  // namespace vpn
