#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include "vpn/tunnelkeep/status_tray/tray_shell_win.h"

namespace vpn {
namespace {

class SystemTrayShell : public TrayShell {
 public:
  BOOL NotifyIcon(DWORD message, NOTIFYICONDATAW* data) override {
    return ::Shell_NotifyIconW(message, data);
  }
  BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y,
                        HWND owner) override {
    return ::TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
  }
  BOOL EndMenu() override { return ::EndMenu(); }
  BOOL SetForegroundWindow(HWND window) override {
    return ::SetForegroundWindow(window);
  }
  BOOL GetCursorPos(POINT* point) override { return ::GetCursorPos(point); }
};

TrayShell* g_override = nullptr;

}  // namespace

TrayShell& GetTrayShell() {
  static SystemTrayShell* shell = new SystemTrayShell();
  return g_override ? *g_override : *shell;
}

ScopedTrayShellOverride::ScopedTrayShellOverride(TrayShell* shell)
    : previous_(g_override) {
  g_override = shell;
}

ScopedTrayShellOverride::~ScopedTrayShellOverride() { g_override = previous_; }

}  // namespace vpn
