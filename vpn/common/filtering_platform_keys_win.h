#ifndef VPN_COMMON_FILTERING_PLATFORM_KEYS_WIN_H_
#define VPN_COMMON_FILTERING_PLATFORM_KEYS_WIN_H_

// The filtering platform's layer and condition keys and session flag that the
// VPN programs use. MinGW-w64's headers lack them, so they are defined here
// from their published values.

#include <basetsd.h>
#include <guiddef.h>

namespace vpn {

// FWPM_SESSION_FLAG_DYNAMIC: the session's objects go when it closes.
inline constexpr UINT32 kFwpmSessionFlagDynamic = 0x00000001;

// FWPM_LAYER_ALE_AUTH_CONNECT_V4 and _V6: outbound connections.
extern const GUID kFwpmLayerAleAuthConnectV4;
extern const GUID kFwpmLayerAleAuthConnectV6;
// FWPM_LAYER_ALE_AUTH_RECV_ACCEPT_V4 and _V6: inbound connections.
extern const GUID kFwpmLayerAleAuthRecvAcceptV4;
extern const GUID kFwpmLayerAleAuthRecvAcceptV6;

// FWPM_CONDITION_... fields.
extern const GUID kFwpmConditionAleAppId;
extern const GUID kFwpmConditionFlags;
extern const GUID kFwpmConditionIpProtocol;
extern const GUID kFwpmConditionIpLocalPort;
extern const GUID kFwpmConditionIpRemotePort;
extern const GUID kFwpmConditionIpRemoteAddress;
extern const GUID kFwpmConditionIpLocalInterface;

}  // namespace vpn

#endif  // VPN_COMMON_FILTERING_PLATFORM_KEYS_WIN_H_
