#ifndef VPN_COMMON_URL_HOST_H_
#define VPN_COMMON_URL_HOST_H_

// The host of a URL from outside (a proxy setting the user or another program
// wrote), read just far enough to compare it with a DNS domain.

#include <optional>
#include <string>
#include <string_view>

namespace vpn {

// The host of an absolute URL "scheme://[userinfo@]host[:port][/...]" in its
// canonical form: lower case, without a trailing dot; an IPv4 host (by the
// host rules of URLs, so "0x7f.1" too) in dotted decimal; an IPv6 host in
// brackets, lower case. None when the text is no such URL: no scheme or no
// "//", an empty host, a port that is not a number up to 65535, a host with
// characters other than letters, digits, '-', '_' and '.', a host ending in a
// number that is no IPv4 address, or brackets around anything but IPv6.
std::optional<std::string> ParseUrlHost(std::string_view url);

}  // namespace vpn

#endif  // VPN_COMMON_URL_HOST_H_
