#ifndef VPN_COMMON_STATUS_TRAY_IDENTITY_H_
#define VPN_COMMON_STATUS_TRAY_IDENTITY_H_

// What other programs know of a running status tray: its window's class and
// title, the messages it answers and the commands it takes. `setup` closes the
// tray through them; every channel uses the same ones.

namespace vpn {

// The class name is spelled so on purpose: installed trays and installers of
// every version look for exactly this name.
inline constexpr wchar_t kStatusTrayWindowClassName[] =
    L"OrvaneVpn_StatusTraydowClass";
inline constexpr wchar_t kStatusTrayWindowTitle[] =
    L"OrvaneVpn_StatusTrayWindow";

// The registered message that carries a TrayMenuCommand in wParam (lParam
// holds event flags); the tray answers 1.
inline constexpr wchar_t kStatusTrayCommandMessageName[] =
    L"OrvaneVpn_CustomTrayMessage";
// The registered message the shell broadcasts when its task bar starts
// again, having forgotten every notification icon.
inline constexpr wchar_t kTaskbarCreatedMessageName[] = L"TaskbarCreated";

// WM_APP + 1: the message through which the notification icon reports
// clicks to the tray window.
inline constexpr unsigned kStatusTrayIconCallbackMessage = 0x8001;
// The notification icon's id (uID) within the tray window.
inline constexpr unsigned kStatusTrayIconId = 2;

// The tray menu's commands, also sent through the command message.
enum class TrayMenuCommand : int {
  // Stores that the icon stays hidden, then closes the tray.
  kRemoveIcon = 1000,
  kConnect = 1001,
  kDisconnect = 1002,
  // The status line: a disabled item that does nothing.
  kStatus = 1003,
  kManageAccount = 1004,
  kAbout = 1005,
  // Closes the tray; no menu item has it. The installer sends it.
  kCloseTray = 1006,
};

}  // namespace vpn

#endif  // VPN_COMMON_STATUS_TRAY_IDENTITY_H_
