#ifndef VPN_TUNNELKEEP_NOTIFICATIONS_DESKTOP_NOTIFICATION_WIN_H_
#define VPN_TUNNELKEEP_NOTIFICATIONS_DESKTOP_NOTIFICATION_WIN_H_

// One toast with one line of text, shown as the browser's own.

#include <string_view>

#include "vpn/tunnelkeep/notifications/toast_api_win.h"

namespace vpn {

// Shows `text` (any text: its markup characters are escaped) as a toast of
// the install mode's base app id through `toasts`, unless the user turned
// the app's toasts off. A failure is logged at verbose level 1 with the
// step that failed; nothing is retried. Every reference taken is released
// before it returns. The install details must be set and COM initialised on
// the calling thread.
void ShowDesktopNotification(std::wstring_view text, ToastApi& toasts);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_NOTIFICATIONS_DESKTOP_NOTIFICATION_WIN_H_
