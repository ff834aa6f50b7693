#include "vpn/common/host_in_domain.h"

namespace vpn {

bool IsHostInDomain(std::string_view host, std::string_view domain) {
  if (domain.empty()) return false;
  if (host.ends_with('.') && !domain.ends_with('.')) host.remove_suffix(1);
  if (host == domain) return true;
  return host.size() > domain.size() && host.ends_with(domain) &&
         host[host.size() - domain.size() - 1] == '.';
}

}  // namespace vpn
