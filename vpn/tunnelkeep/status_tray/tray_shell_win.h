#ifndef VPN_TUNNELKEEP_STATUS_TRAY_TRAY_SHELL_WIN_H_
#define VPN_TUNNELKEEP_STATUS_TRAY_TRAY_SHELL_WIN_H_

// The shell calls behind the status tray's icon and menu, as a seam: without a
// notification area (no display, a shell that has not started yet) they fail,
// and a shown menu blocks until a user acts, so tests put a recording fake in
// place.

#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

namespace vpn {

class TrayShell {
 public:
  virtual ~TrayShell() = default;

  // Shell_NotifyIconW: FALSE when the notification area refuses (none runs,
  // the icon is missing, or exists already for NIM_ADD).
  virtual BOOL NotifyIcon(DWORD message, NOTIFYICONDATAW* data) = 0;
  // TrackPopupMenuEx without extra parameters: shows `menu` at the point and
  // returns once it closes; a choice reaches `owner` as a posted message.
  // FALSE when the menu could not be shown.
  virtual BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y,
                                HWND owner) = 0;
  // EndMenu: closes the menu this thread shows, if any.
  virtual BOOL EndMenu() = 0;
  // SetForegroundWindow: FALSE when the system refuses the window the
  // foreground.
  virtual BOOL SetForegroundWindow(HWND window) = 0;
  // GetCursorPos in screen coordinates; FALSE when the cursor cannot be read
  // (a locked desktop).
  virtual BOOL GetCursorPos(POINT* point) = 0;
};

// The calls in use: the system's unless a test has put others in place.
TrayShell& GetTrayShell();

// Puts `shell` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedTrayShellOverride {
 public:
  explicit ScopedTrayShellOverride(TrayShell* shell);
  ScopedTrayShellOverride(const ScopedTrayShellOverride&) = delete;
  ScopedTrayShellOverride& operator=(const ScopedTrayShellOverride&) = delete;
  ~ScopedTrayShellOverride();

 private:
  TrayShell* previous_;
};

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_STATUS_TRAY_TRAY_SHELL_WIN_H_
