#include "vpn/tunnelkeep/status_tray/tray_state_presentation.h"

#include "vpn/tunnelkeep/tunnelkeep_string_ids.h"

namespace vpn {
namespace {

// The icon groups drawn by generate_status_tray_icons.py.
constexpr TrayStatePresentation kConnected = {kTrayTooltipConnectedId, 104,
                                              103};
constexpr TrayStatePresentation kDisconnected = {kTrayTooltipDisconnectedId,
                                                 102, 101};
constexpr TrayStatePresentation kConnecting = {kTrayTooltipConnectingId, 107,
                                               108};
constexpr TrayStatePresentation kDisconnecting = {kTrayTooltipDisconnectingId,
                                                  102, 101};
constexpr TrayStatePresentation kError = {kTrayTooltipErrorId, 106, 105};

}  // namespace

TrayStatePresentation PresentationForState(int state) {
  switch (state) {
    case 0:
      return kConnected;
    case 2:
      return kConnecting;
    case 3:
      return kDisconnecting;
    case 4:
    case 5:
      return kError;
    default:
      return kDisconnected;
  }
}

}  // namespace vpn
