#ifndef VPN_TUNNELKEEP_SERVICE_FIREWALL_FILTER_H_
#define VPN_TUNNELKEEP_SERVICE_FIREWALL_FILTER_H_

// One filter of the kill-switch firewall, added in the firewall's own
// provider and sublayer.

#include <span>
#include <string>
#include <vector>

#include "vpn/common/filtering_platform_win.h"

namespace vpn {

// The keys every filter of the firewall is added under, made anew for each
// firewall so that no other program's objects are touched.
struct FirewallKeys {
  GUID provider_key;
  GUID sublayer_key;
};

// Within the firewall's sublayer the highest matching weight decides: its
// own traffic (this program, loopback, DHCP, the tunnel adapter) over the DNS
// Client's lookups while connecting, over the DNS block, over local
// networks, over the block of everything else.
inline constexpr UINT8 kPermitOwnTrafficWeight = 14;
inline constexpr UINT8 kPermitConnectingDnsWeight = 12;
inline constexpr UINT8 kBlockDnsWeight = 10;
inline constexpr UINT8 kPermitLocalNetworkWeight = 8;
inline constexpr UINT8 kBlockAllWeight = 1;

// ALE_AUTH_CONNECT_V4, ALE_AUTH_CONNECT_V6, ALE_AUTH_RECV_ACCEPT_V4,
// ALE_AUTH_RECV_ACCEPT_V6, in this order.
extern const GUID* const kAllFirewallLayers[4];
// ALE_AUTH_CONNECT_V4, then ALE_AUTH_CONNECT_V6.
extern const GUID* const kConnectFirewallLayers[2];

// Adds a filter named `name` (its description too) with an 8-bit `weight`
// (0 to 15 within the sublayer) through FwpmFilterAdd0, and stores its id in
// `filter_id` when that is not null. Returns the platform's status; a
// failure is logged with the weight and the code.
DWORD AddFilter(FilteringPlatform& platform, HANDLE engine,
                const FirewallKeys& keys, const GUID& layer,
                FWP_ACTION_TYPE action, UINT8 weight,
                std::span<const FWPM_FILTER_CONDITION0> conditions,
                const wchar_t* name, UINT64* filter_id = nullptr);

// AddFilter on each of `layers` in turn, appending the ids to `filter_ids`
// when that is not null; stops at the first failure.
bool AddFilterOnLayers(FilteringPlatform& platform, HANDLE engine,
                       const FirewallKeys& keys,
                       std::span<const GUID* const> layers,
                       FWP_ACTION_TYPE action, UINT8 weight,
                       std::span<const FWPM_FILTER_CONDITION0> conditions,
                       const wchar_t* name,
                       std::vector<UINT64>* filter_ids = nullptr);

// The code as the firewall's log lines show it ("0x80320003").
std::string ErrorCodeText(DWORD error);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_FIREWALL_FILTER_H_
