#ifndef VPN_TUNNELKEEP_STATUS_TRAY_NATIVE_POPUP_MENU_WIN_H_
#define VPN_TUNNELKEEP_STATUS_TRAY_NATIVE_POPUP_MENU_WIN_H_

// The Windows pop-up menu made from the tray's menu model for one display.

#include <windows.h>

#include "vpn/tunnelkeep/status_tray/tray_menu_model.h"

namespace vpn {

// Reports a choice by its position (MNS_NOTIFYBYPOS): WM_MENUCOMMAND with the
// item's index, which is also its index in the model. Windows copies each
// label into the menu, so the model may change while the menu shows.
class NativePopupMenu {
 public:
  // An empty handle, logged, when Windows cannot make the whole menu.
  explicit NativePopupMenu(const TrayMenuModel& model);
  NativePopupMenu(const NativePopupMenu&) = delete;
  NativePopupMenu& operator=(const NativePopupMenu&) = delete;
  ~NativePopupMenu();

  HMENU handle() const { return menu_; }

 private:
  HMENU menu_;
};

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_STATUS_TRAY_NATIVE_POPUP_MENU_WIN_H_
