#include "vpn/tunnelkeep/status_tray/testing/fake_tray_shell_win.h"

#include <iterator>
#include <utility>

namespace vpn::test_support {
namespace {

std::vector<FakeTrayShell::MenuItem> ReadMenu(HMENU menu) {
  std::vector<FakeTrayShell::MenuItem> items;
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t label[256] = {};
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
    info.dwTypeData = label;
    info.cch = static_cast<UINT>(std::size(label));
    if (!::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
    items.push_back({.is_separator = (info.fType & MFT_SEPARATOR) != 0,
                     .id = info.wID,
                     .label = label,
                     .disabled = (info.fState & MFS_DISABLED) != 0});
  }
  return items;
}

}  // namespace

BOOL FakeTrayShell::NotifyIcon(DWORD message, NOTIFYICONDATAW* data) {
  IconCall call{.message = message,
                .flags = data->uFlags,
                .window = data->hWnd,
                .id = data->uID,
                .callback_message = data->uCallbackMessage,
                .icon = data->hIcon};
  if (data->uFlags & NIF_TIP) call.tooltip = data->szTip;
  icon_calls_.push_back(std::move(call));
  return refused_.count(message) ? FALSE : TRUE;
}

BOOL FakeTrayShell::TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y,
                                     HWND owner) {
  MENUINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIM_STYLE;
  ::GetMenuInfo(menu, &info);
  menus_.push_back(
      {.flags = flags,
       .point = {x, y},
       .owner = owner,
       .notifies_by_position = (info.dwStyle & MNS_NOTIFYBYPOS) != 0,
       .items = ReadMenu(menu)});
  if (while_menu_shows_) while_menu_shows_();
  return TRUE;
}

BOOL FakeTrayShell::EndMenu() {
  ++end_menu_calls_;
  return TRUE;
}

BOOL FakeTrayShell::SetForegroundWindow(HWND window) {
  foreground_requests_.push_back(window);
  return foreground_allowed_;
}

BOOL FakeTrayShell::GetCursorPos(POINT* point) {
  if (!cursor_readable_) return FALSE;
  *point = cursor_;
  return TRUE;
}

}  // namespace vpn::test_support
