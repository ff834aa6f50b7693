#ifndef VPN_TUNNELKEEP_SERVICE_START_FILTER_SET_H_
#define VPN_TUNNELKEEP_SERVICE_START_FILTER_SET_H_

// The filters the kill switch starts with, before the tunnel adapter exists:
// everything is blocked but this program, loopback, DHCP, local networks and
// the DNS Client service's name lookups.

#include <vector>

#include "kit/path_name.h"
#include "vpn/common/filtering_platform_win.h"
#include "vpn/common/ip_helper_win.h"
#include "vpn/tunnelkeep/service/firewall_filter.h"

namespace vpn {

// Adds the set inside the caller's transaction, letting `own_program`
// through. The ids of the DNS Client's two filters go to
// `connecting_dns_filter_ids`: they must go once the tunnel carries DNS. A
// machine whose adapters cannot be listed gets no filters for its own
// networks but the rest of the set. False at the first failure, after its
// log line.
bool AddStartFilterSet(FilteringPlatform& platform, IpHelper& ip_helper,
                       HANDLE engine, const FirewallKeys& keys,
                       const kit::PathName& own_program,
                       std::vector<UINT64>* connecting_dns_filter_ids);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_START_FILTER_SET_H_
