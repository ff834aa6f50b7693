#ifndef VPN_TUNNELKEEP_STATUS_TRAY_STATUS_TRAY_WINDOW_WIN_H_
#define VPN_TUNNELKEEP_STATUS_TRAY_STATUS_TRAY_WINDOW_WIN_H_

// The status tray's hidden window: it receives the notification icon's clicks
// and menu choices, the shell's restart, and the commands other programs send
// the tray; and the lookup of a running tray.

#include <windows.h>

#include <memory>
#include <string_view>

#include "vpn/tunnelkeep/status_tray/icon_resource_win.h"
#include "vpn/tunnelkeep/status_tray/status_icon_win.h"
#include "vpn/tunnelkeep/status_tray/tray_shell_win.h"

namespace vpn {

// Made, used and destroyed on the tray's main thread, whose loop pumps its
// messages; one at a time per process. The window is never shown; other
// programs find it by its class and title (vpn/common/status_tray_identity.h)
// and send it the command message, which it answers with 1 once the status
// icon's delegate has handled the command. The delegate may destroy this
// window (and with it the icon and the model) while it handles a command.
class StatusTrayWindow {
 public:
  // Registers the window class and creates the window with the shell calls
  // in use (GetTrayShell); the process ends when either fails, as the tray
  // has nothing to show without them.
  StatusTrayWindow();
  StatusTrayWindow(const StatusTrayWindow&) = delete;
  StatusTrayWindow& operator=(const StatusTrayWindow&) = delete;
  // Removes the icon, destroys the window and unregisters its class.
  ~StatusTrayWindow();

  // Replaces the status icon by a new one showing `image` and `tooltip`.
  void CreateStatusIcon(OwnedIcon image, std::wstring_view tooltip);
  // Null until CreateStatusIcon.
  StatusIcon* status_icon() const { return status_icon_.get(); }

  HWND window() const { return window_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam);
  void ShowContextMenuAtCursor();

  TrayShell& shell_;
  const HINSTANCE instance_;
  ATOM atom_ = 0;
  // Zero when the system could not register them: no message matches then.
  UINT taskbar_created_message_ = 0;
  UINT command_message_ = 0;
  HWND window_ = nullptr;
  std::unique_ptr<StatusIcon> status_icon_;
};

// Whether a status tray runs in this session.
bool FindStatusTrayWindow();

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_STATUS_TRAY_STATUS_TRAY_WINDOW_WIN_H_
