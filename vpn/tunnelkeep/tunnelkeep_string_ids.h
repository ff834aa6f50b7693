#ifndef VPN_TUNNELKEEP_TUNNELKEEP_STRING_IDS_H_
#define VPN_TUNNELKEEP_TUNNELKEEP_STRING_IDS_H_

// The ids of the VPN program's texts in the locale packs. The browser's own
// packs carry these texts under the same ids, so the numbers never change;
// the English texts are in strings/en-US.json.

#include <cstdint>

namespace vpn {

// The tray's tooltip by connection state.
inline constexpr uint16_t kTrayTooltipDisconnectedId = 58113;
inline constexpr uint16_t kTrayTooltipDisconnectingId = 58114;
inline constexpr uint16_t kTrayTooltipConnectedId = 58115;
inline constexpr uint16_t kTrayTooltipConnectingId = 58116;
inline constexpr uint16_t kTrayTooltipErrorId = 58117;
// The tray menu's items.
inline constexpr uint16_t kTrayMenuStatusConnectedId = 58118;
inline constexpr uint16_t kTrayMenuStatusDisconnectedId = 58119;
inline constexpr uint16_t kTrayMenuConnectId = 58120;
inline constexpr uint16_t kTrayMenuDisconnectId = 58121;
// The toasts of "notify-connected" and "notify-disconnected".
inline constexpr uint16_t kToastConnectedId = 58122;
inline constexpr uint16_t kToastDisconnectedId = 58123;
inline constexpr uint16_t kTrayMenuManageAccountId = 58124;
inline constexpr uint16_t kTrayMenuAboutId = 58125;
inline constexpr uint16_t kTrayMenuRemoveIconId = 58126;

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_TUNNELKEEP_STRING_IDS_H_
