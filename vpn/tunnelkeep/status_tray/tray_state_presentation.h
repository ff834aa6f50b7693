#ifndef VPN_TUNNELKEEP_STATUS_TRAY_TRAY_STATE_PRESENTATION_H_
#define VPN_TUNNELKEEP_STATUS_TRAY_TRAY_STATE_PRESENTATION_H_

// How the status tray shows a connection state: the tooltip's text id in the
// locale pack and the icon group for dark and for light task bars.

#include <cstdint>

namespace vpn {

struct TrayStatePresentation {
  uint16_t tooltip_id = 0;
  int dark_icon_group = 0;
  int light_icon_group = 0;
};

// `state` is the stored number of a connection state (0 CONNECTED to 5
// CONNECT_FAILED). A number outside them, which only a damaged or newer value
// gives, is shown as DISCONNECTED: the tray claims no connection it cannot
// name.
TrayStatePresentation PresentationForState(int state);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_STATUS_TRAY_TRAY_STATE_PRESENTATION_H_
