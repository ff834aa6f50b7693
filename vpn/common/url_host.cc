#include "vpn/common/url_host.h"

#include "kit/string_conversions.h"
#include "vpn/common/ip_literal.h"

namespace vpn {
namespace {

bool IsAsciiAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiHexDigit(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsValidScheme(std::string_view scheme) {
  if (scheme.empty() || !IsAsciiAlpha(scheme[0])) return false;
  for (char c : scheme) {
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '+' && c != '-' &&
        c != '.') {
      return false;
    }
  }
  return true;
}

// An empty port is allowed, as in "https://host:/".
bool IsValidUrlPort(std::string_view port) {
  unsigned value = 0;
  for (char c : port) {
    if (!IsAsciiDigit(c)) return false;
    value = value * 10 + (c - '0');
    if (value > 65535) return false;
  }
  return true;
}

bool IsHostNameCharacter(char c) {
  return IsAsciiAlpha(c) || IsAsciiDigit(c) || c == '-' || c == '_' || c == '.';
}

// A name whose last label is a number is meant as an IPv4 address, so one
// that does not parse as such is no host at all.
bool EndsInNumber(std::string_view host) {
  std::string_view label = host.substr(host.rfind('.') + 1);
  if (label.empty()) return false;
  if (label.size() >= 2 && label[0] == '0' &&
      (label[1] == 'x' || label[1] == 'X')) {
    label.remove_prefix(2);
    for (char c : label) {
      if (!IsAsciiHexDigit(c)) return false;
    }
    return true;
  }
  for (char c : label) {
    if (!IsAsciiDigit(c)) return false;
  }
  return true;
}

std::optional<std::string> CanonicalHost(std::string_view host) {
  if (host.starts_with('[')) {
    if (!host.ends_with(']')) return std::nullopt;
    std::string_view inside = host.substr(1, host.size() - 2);
    std::optional<IpLiteral> address = ParseIpLiteral(inside);
    if (!address || address->family != IpLiteral::Family::kIPv6) {
      return std::nullopt;
    }
    return kit::ToLowerASCII(host);
  }
  if (host.empty()) return std::nullopt;
  for (char c : host) {
    if (!IsHostNameCharacter(c)) return std::nullopt;
  }
  if (std::optional<IpLiteral> address = ParseIpLiteral(host)) {
    return FormatIPv4(address->ipv4);
  }
  if (host.ends_with('.')) host.remove_suffix(1);
  if (host.empty() || EndsInNumber(host)) return std::nullopt;
  return kit::ToLowerASCII(host);
}

}  // namespace

std::optional<std::string> ParseUrlHost(std::string_view url) {
  size_t separator = url.find("://");
  if (separator == std::string_view::npos ||
      !IsValidScheme(url.substr(0, separator))) {
    return std::nullopt;
  }
  std::string_view authority = url.substr(separator + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);

  std::string_view host = authority;
  size_t port_colon =
      authority.starts_with('[') ? authority.find("]:") : authority.find(':');
  if (port_colon != std::string_view::npos) {
    if (authority.starts_with('[')) ++port_colon;
    host = authority.substr(0, port_colon);
    if (!IsValidUrlPort(authority.substr(port_colon + 1))) return std::nullopt;
  }
  return CanonicalHost(host);
}

}  // namespace vpn
