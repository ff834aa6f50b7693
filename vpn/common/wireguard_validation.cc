#include "vpn/common/wireguard_validation.h"

#include <cstdint>

#include "kit/encoding/base64.h"
#include "kit/logging.h"
#include "re2/re2.h"
#include "vpn/common/host_in_domain.h"
#include "vpn/common/ip_literal.h"
#include "vpn/common/vpn_operator_domains.h"

namespace vpn {
namespace {

constexpr size_t kKeyLength = 32;

// Characters allowed before any parsing is tried; each pattern must match the
// whole value.
LazyRE2 kKeyPattern = {R"(^[-A-Za-z0-9+\/=]+$)"};
LazyRE2 kAddressPattern = {R"(^[A-Za-z0-9._\-:[\]]+$)"};
LazyRE2 kEndpointPattern = {R"(^[A-Za-z0-9._\-:]+$)"};

bool IsInRange(uint32_t address, uint32_t network, int prefix_length) {
  uint32_t mask = ~uint32_t{0} << (32 - prefix_length);
  return (address & mask) == network;
}

// A port is one or more decimal digits worth at most 65535; leading zeros are
// allowed.
bool IsValidEndpointPort(std::string_view text) {
  if (text.empty()) return false;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > 65535) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> ValidateKey(std::string_view value,
                                       std::string_view field_name) {
  // The key itself never reaches a log line: a private key is a secret.
  if (value.empty()) {
    VLOG(1) << "`" << field_name << "` does not have a value";
    return std::nullopt;
  }
  if (!RE2::FullMatch(value, *kKeyPattern)) {
    VLOG(1) << "`" << field_name << "` contains invalid characters";
    return std::nullopt;
  }
  std::optional<std::string> decoded = kit::Base64DecodeStrict(value);
  if (!decoded || decoded->empty()) {
    VLOG(1) << "`" << field_name << "` is not base64 encoded";
    return std::nullopt;
  }
  if (decoded->size() != kKeyLength) {
    VLOG(1) << "`" << field_name << "` is not the correct length";
    return std::nullopt;
  }
  return std::string(value);
}

std::optional<std::string> ValidateAddress(std::string_view value) {
  if (!RE2::FullMatch(value, *kAddressPattern)) {
    VLOG(1) << "address contains invalid characters";
    return std::nullopt;
  }
  std::optional<IpLiteral> address = ParseIpLiteral(value);
  if (!address) {
    VLOG(1) << "failed parsing address";
    return std::nullopt;
  }
  if (address->family != IpLiteral::Family::kIPv4) {
    VLOG(1) << "address must be IPv4";
    return std::nullopt;
  }
  if (IsInRange(address->ipv4, 0xA9FE0000, 16) ||
      IsInRange(address->ipv4, 0x7F000000, 8)) {
    VLOG(1) << "address should not be local / loopback";
    return std::nullopt;
  }
  return FormatIPv4(address->ipv4);
}

std::optional<std::string> ValidateEndpoint(std::string_view value) {
  return ValidateEndpointForDomains(value, kVpnOperatorDomains);
}

std::optional<std::string> ValidateEndpointForDomains(
    std::string_view value, std::span<const std::string_view> domains) {
  if (!RE2::FullMatch(value, *kEndpointPattern)) {
    VLOG(1) << "endpoint contains invalid characters";
    return std::nullopt;
  }
  // The pattern leaves no room for user information or brackets, so the
  // authority is a host and an optional port after the first colon.
  std::string_view host = value;
  size_t colon = value.find(':');
  if (colon != std::string_view::npos) {
    host = value.substr(0, colon);
    if (!IsValidEndpointPort(value.substr(colon + 1))) host = {};
  }
  if (host.empty()) {
    VLOG(1) << "failed parsing endpoint";
    return std::nullopt;
  }
  for (std::string_view domain : domains) {
    if (IsHostInDomain(host, domain)) return std::string(host);
  }
  VLOG(1) << "endpoint is not a valid hostname";
  return std::nullopt;
}

}  // namespace vpn
