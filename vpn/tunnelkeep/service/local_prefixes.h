#ifndef VPN_TUNNELKEEP_SERVICE_LOCAL_PREFIXES_H_
#define VPN_TUNNELKEEP_SERVICE_LOCAL_PREFIXES_H_

// The address prefixes of the machine's own networks, which the kill switch
// keeps reachable while the tunnel's routes leave them outside.

#include <vector>

#include "vpn/common/filtering_platform_win.h"
#include "vpn/common/ip_helper_win.h"

namespace vpn {

struct LocalPrefixes {
  // Addresses and masks in host byte order.
  std::vector<FWP_V4_ADDR_AND_MASK> ipv4;
  std::vector<FWP_V6_ADDR_AND_MASK> ipv6;
};

// All ones shifted left by (32 - `length`): 0 for 0, all ones from 32 on.
UINT32 Ipv4MaskFromLength(UINT32 length);

// The prefixes of every adapter but loopback and tunnel ones, in adapter and
// prefix order, without zero-length (default route) prefixes. False, with
// nothing listed, when the adapters cannot be read.
bool ListLocalPrefixes(IpHelper& ip_helper, LocalPrefixes* prefixes);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_LOCAL_PREFIXES_H_
