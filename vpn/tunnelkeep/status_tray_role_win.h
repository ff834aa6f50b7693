#ifndef VPN_TUNNELKEEP_STATUS_TRAY_ROLE_WIN_H_
#define VPN_TUNNELKEEP_STATUS_TRAY_ROLE_WIN_H_

// tunnelkeep's "interactive" role: the status tray of the user's session.

#include "vpn/tunnelkeep/tunnelkeep_roles_win.h"

namespace vpn {

// Runs the tray on the calling thread until it ends; 0 also when it does not
// show, which the log explains. The service manager and the manager client of
// `bindings` must be set.
int RunStatusTrayRole(const TunnelkeepBindings& bindings);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_STATUS_TRAY_ROLE_WIN_H_
