#ifndef VPN_COMMON_HOST_IN_DOMAIN_H_
#define VPN_COMMON_HOST_IN_DOMAIN_H_

// The one rule for whether a host name lies in a DNS domain, shared by the
// endpoint check and the clean-up of the operator's proxy setting.

#include <string_view>

namespace vpn {

// The host is the domain itself or a name under it, byte for byte (callers
// that compare case-blind lower-case both sides first). A host's trailing dot
// (the DNS root) is ignored against a domain written without one. An empty
// domain matches nothing: otherwise every host ending in a dot would pass.
bool IsHostInDomain(std::string_view host, std::string_view domain);

}  // namespace vpn

#endif  // VPN_COMMON_HOST_IN_DOMAIN_H_
