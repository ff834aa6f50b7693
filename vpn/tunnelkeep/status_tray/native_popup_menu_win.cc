#include "vpn/tunnelkeep/status_tray/native_popup_menu_win.h"

#include "kit/logging.h"

namespace vpn {

NativePopupMenu::NativePopupMenu(const TrayMenuModel& model)
    : menu_(::CreatePopupMenu()) {
  if (!menu_) {
    PLOG(ERROR) << "CreatePopupMenu failed";
    return;
  }
  MENUINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIM_STYLE;
  info.dwStyle = MNS_NOTIFYBYPOS;
  if (!::SetMenuInfo(menu_, &info)) PLOG(ERROR) << "SetMenuInfo failed";

  UINT position = 0;
  for (const TrayMenuModel::Item& item : model.items()) {
    MENUITEMINFOW entry = {};
    entry.cbSize = sizeof(entry);
    if (item.is_separator) {
      entry.fMask = MIIM_FTYPE;
      entry.fType = MFT_SEPARATOR;
    } else {
      entry.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_ID | MIIM_STATE;
      entry.fType = MFT_STRING;
      entry.wID = static_cast<UINT>(item.command_id);
      entry.fState = item.enabled ? MFS_ENABLED : MFS_DISABLED;
      // Only read: the menu takes a copy.
      entry.dwTypeData = const_cast<wchar_t*>(item.label.c_str());
    }
    if (!::InsertMenuItemW(menu_, position, TRUE, &entry)) {
      // A gap would shift the positions, and a choice would name the wrong
      // command: no menu rather than that one.
      PLOG(ERROR) << "InsertMenuItemW failed";
      ::DestroyMenu(menu_);
      menu_ = nullptr;
      return;
    }
    ++position;
  }
}

NativePopupMenu::~NativePopupMenu() {
  if (menu_) ::DestroyMenu(menu_);
}

}  // namespace vpn
