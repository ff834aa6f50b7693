#ifndef VPN_COMMON_STATUS_TRAY_WINDOW_LOOKUP_WIN_H_
#define VPN_COMMON_STATUS_TRAY_WINDOW_LOOKUP_WIN_H_

// Finds the status tray running in this session, for the tray itself (one
// per session) and for the installer, which sends it the command to close.

#include <windows.h>

namespace vpn {

// FindWindowExW of the top-level window with the tray's class and title;
// null when no tray runs on this desktop.
HWND FindStatusTrayWindowHandle();

}  // namespace vpn

#endif  // VPN_COMMON_STATUS_TRAY_WINDOW_LOOKUP_WIN_H_
