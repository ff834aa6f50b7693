#ifndef VPN_TUNNELKEEP_STATUS_TRAY_TESTING_FAKE_TRAY_SHELL_WIN_H_
#define VPN_TUNNELKEEP_STATUS_TRAY_TESTING_FAKE_TRAY_SHELL_WIN_H_

// Test support: the status tray's shell calls, recorded. The notification area
// accepts every call unless told to refuse one kind; a menu "shows" by being
// read back item by item, and returns at once.

#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vpn/tunnelkeep/status_tray/tray_shell_win.h"

namespace vpn::test_support {

// Put in place with ScopedTrayShellOverride.
class FakeTrayShell : public TrayShell {
 public:
  // One Shell_NotifyIconW call.
  struct IconCall {
    DWORD message = 0;
    UINT flags = 0;
    HWND window = nullptr;
    UINT id = 0;
    UINT callback_message = 0;
    HICON icon = nullptr;
    std::wstring tooltip;  // With NIF_TIP.
  };
  // An item of a shown menu, as Windows holds it.
  struct MenuItem {
    bool is_separator = false;
    UINT id = 0;
    std::wstring label;
    bool disabled = false;
  };
  // One TrackPopupMenuEx call.
  struct MenuShown {
    UINT flags = 0;
    POINT point = {};
    HWND owner = nullptr;
    bool notifies_by_position = false;
    std::vector<MenuItem> items;
  };

  // Calls with `message` fail from now on.
  void RefuseIconMessage(DWORD message) { refused_.insert(message); }
  void set_cursor(POINT cursor) { cursor_ = cursor; }
  void set_cursor_readable(bool readable) { cursor_readable_ = readable; }
  void set_foreground_allowed(bool allowed) { foreground_allowed_ = allowed; }
  // Runs while the next menus show, as messages that arrive during the
  // menu's loop would.
  void set_while_menu_shows(std::function<void()> action) {
    while_menu_shows_ = std::move(action);
  }

  BOOL NotifyIcon(DWORD message, NOTIFYICONDATAW* data) override;
  BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y,
                        HWND owner) override;
  BOOL EndMenu() override;
  BOOL SetForegroundWindow(HWND window) override;
  BOOL GetCursorPos(POINT* point) override;

  const std::vector<IconCall>& icon_calls() const { return icon_calls_; }
  const std::vector<MenuShown>& menus() const { return menus_; }
  const std::vector<HWND>& foreground_requests() const {
    return foreground_requests_;
  }
  int end_menu_calls() const { return end_menu_calls_; }

 private:
  std::set<DWORD> refused_;
  POINT cursor_ = {};
  bool cursor_readable_ = true;
  bool foreground_allowed_ = true;
  std::function<void()> while_menu_shows_;
  std::vector<IconCall> icon_calls_;
  std::vector<MenuShown> menus_;
  std::vector<HWND> foreground_requests_;
  int end_menu_calls_ = 0;
};

}  // namespace vpn::test_support

#endif  // VPN_TUNNELKEEP_STATUS_TRAY_TESTING_FAKE_TRAY_SHELL_WIN_H_
