#ifndef VPN_NETWARDEN_DNS_FILTERS_WIN_H_
#define VPN_NETWARDEN_DNS_FILTERS_WIN_H_

// netwarden's DNS guard in the filtering platform: while the IKEv2 entry is
// connected, DNS (remote port 53) is blocked on every interface but the VPN
// adapter, by filters of a dynamic engine session (its close, or the
// process's end, removes them) in a sublayer of netwarden's own per channel,
// made once and kept. Also the session and RAS notification wrappers the DNS
// handler uses. Every log line is at verbose level 1, codes in hexadecimal.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <fwpmu.h>
// clang-format on

#include <string>
#include <string_view>

#include "vpn/common/filtering_platform_win.h"
#include "vpn/common/ip_helper_win.h"

namespace vpn {

// The running install's channel's sublayer (GetVpnChannel): channels
// installed side by side never touch each other's filters.
const GUID& DnsFilterSublayerKey();
// The name and description of that sublayer and of every filter in it
// ("Orvane VPN Service DNS Filter" on stable).
std::wstring GetDnsFilterDisplayName();

// The permit filters' weight: above the weights the engine gives the block
// filters, so DNS through the VPN adapter passes.
inline constexpr UINT8 kDnsPermitWeight = 14;
// The sublayer's weight among the engine's sublayers.
inline constexpr UINT16 kDnsSublayerWeight = 0x100;

// A dynamic session (FwpmEngineOpen0 with kFwpmSessionFlagDynamic); null,
// after "Open FWP session failed, error code:", when it cannot be opened.
HANDLE OpenFilterEngine(FilteringPlatform& platform);
// FwpmEngineClose0, which removes the session's filters; false after
// "Failed to close WPM engine, error code:".
bool CloseFilterEngine(FilteringPlatform& platform, HANDLE engine);

// Asks RAS (GetRasApi) to signal `event` when any connection comes up or
// goes down; false after "Failed to subscribe for RAS connection
// notifications, error code:".
bool SubscribeRasNotification(HANDLE event);

// In the session `engine`: makes sure the channel's sublayer exists (added,
// when missing, through a second session that is not dynamic, so it outlives
// this process; FWP_E_ALREADY_EXISTS from a racing run counts as added),
// then blocks port 53 on ALE_AUTH_CONNECT_V4 and _V6 with the engine's
// weights and permits it, with kDnsPermitWeight, on the interface of the
// first adapter whose description is `entry_name` byte for byte, IPv6 only
// once IPv4 is in. False at the first failure, after its log line; when the
// adapter cannot be found (ERROR_INVALID_PARAMETER) or a permit fails, the
// block filters stay in force until the caller closes the session.
bool AddDnsFilters(FilteringPlatform& platform, IpHelper& ip_helper,
                   HANDLE engine, std::string_view entry_name);

}  // namespace vpn

#endif  // VPN_NETWARDEN_DNS_FILTERS_WIN_H_
