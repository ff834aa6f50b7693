#ifndef INSTALLER_SETUP_VPN_SERVICES_STATUS_TRAY_CLOSE_WIN_H_
#define INSTALLER_SETUP_VPN_SERVICES_STATUS_TRAY_CLOSE_WIN_H_

// Closing the running status tray when setup removes the tunnel program: the
// tray holds the program's files open.

#include <windows.h>

namespace installer {

// How long setup waits for the tray's answer.
inline constexpr DWORD kStatusTrayCloseTimeoutMs = 5000;

// Sends the tray the "close" command through its registered message. True
// when no tray runs or it answers 1; false on any other answer, and when it
// does not answer within `timeout_ms` or is hung: setup must never wait on
// another program without limit.
bool CloseStatusTray(DWORD timeout_ms = kStatusTrayCloseTimeoutMs);

}  // namespace installer

#endif  // INSTALLER_SETUP_VPN_SERVICES_STATUS_TRAY_CLOSE_WIN_H_
