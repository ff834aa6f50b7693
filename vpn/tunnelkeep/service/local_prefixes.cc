#include "vpn/tunnelkeep/service/local_prefixes.h"

#include <cstring>

#include "kit/logging.h"
#include "vpn/tunnelkeep/service/firewall_filter.h"

namespace vpn {
namespace {

// Enough for the adapters of most machines in one call; a larger list
// costs one more.
constexpr ULONG kFirstBufferSize = 15000;

constexpr ULONG kAdapterFlags =
    GAA_FLAG_INCLUDE_PREFIX | GAA_FLAG_SKIP_DNS_SERVER |
    GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_UNICAST;

void AddPrefix(const IP_ADAPTER_PREFIX& prefix, LocalPrefixes* prefixes) {
  const SOCKADDR* address = prefix.Address.lpSockaddr;
  if (!address || prefix.PrefixLength == 0) return;
  if (address->sa_family == AF_INET) {
    const auto* ipv4 = reinterpret_cast<const SOCKADDR_IN*>(address);
    prefixes->ipv4.push_back({ntohl(ipv4->sin_addr.s_addr),
                              Ipv4MaskFromLength(prefix.PrefixLength)});
  } else if (address->sa_family == AF_INET6) {
    const auto* ipv6 = reinterpret_cast<const SOCKADDR_IN6*>(address);
    FWP_V6_ADDR_AND_MASK range = {};
    std::memcpy(range.addr, ipv6->sin6_addr.s6_addr, sizeof(range.addr));
    range.prefixLength = static_cast<UINT8>(prefix.PrefixLength);
    prefixes->ipv6.push_back(range);
  }
}

}  // namespace

UINT32 Ipv4MaskFromLength(UINT32 length) {
  // A shift by 32 is undefined, and on x86 leaves the value as it was.
  if (length == 0) return 0;
  if (length >= 32) return 0xFFFFFFFF;
  return 0xFFFFFFFFu << (32 - length);
}

bool ListLocalPrefixes(IpHelper& ip_helper, LocalPrefixes* prefixes) {
  *prefixes = {};
  ULONG size = kFirstBufferSize;
  // Unsigned 64-bit words keep the records aligned.
  std::vector<UINT64> buffer((size + 7) / 8, 0);
  auto* adapters = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
  ULONG result =
      ip_helper.GetAdapterAddresses(AF_UNSPEC, kAdapterFlags, adapters, &size);
  if (result == ERROR_BUFFER_OVERFLOW) {
    buffer.assign((size + 7) / 8, 0);
    adapters = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
    result = ip_helper.GetAdapterAddresses(AF_UNSPEC, kAdapterFlags, adapters,
                                           &size);
  }
  if (result != NO_ERROR) {
    VLOG(1) << "GetAdaptersAddresses failed, error: " << ErrorCodeText(result);
    return false;
  }
  for (const IP_ADAPTER_ADDRESSES* adapter = adapters; adapter;
       adapter = adapter->Next) {
    if (adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK ||
        adapter->IfType == IF_TYPE_TUNNEL) {
      continue;
    }
    for (const IP_ADAPTER_PREFIX* prefix = adapter->FirstPrefix; prefix;
         prefix = prefix->Next) {
      AddPrefix(*prefix, prefixes);
    }
  }
  return true;
}

}  // namespace vpn
