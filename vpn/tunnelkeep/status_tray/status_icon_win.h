#ifndef VPN_TUNNELKEEP_STATUS_TRAY_STATUS_ICON_WIN_H_
#define VPN_TUNNELKEEP_STATUS_TRAY_STATUS_ICON_WIN_H_

// The status tray's notification icon: its image and tooltip in the
// notification area, and the menu it opens.

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "kit/task/weak_ref.h"
#include "vpn/tunnelkeep/status_tray/icon_resource_win.h"
#include "vpn/tunnelkeep/status_tray/tray_menu_model.h"
#include "vpn/tunnelkeep/status_tray/tray_shell_win.h"

namespace vpn {

// Owned by the tray window, whose messages reach it; used on the window's
// thread. The shell knows the icon by the window and the id
// kStatusTrayIconId. Failures of the notification area only log warnings: the
// shell may not run yet, and it re-creates its icons when it starts again
// (ResetIcon).
class StatusIcon {
 public:
  // `shell` and `window` must outlive the icon.
  StatusIcon(TrayShell& shell, HWND window, UINT callback_message);
  StatusIcon(const StatusIcon&) = delete;
  StatusIcon& operator=(const StatusIcon&) = delete;
  // Removes the icon from the notification area and closes its menu.
  ~StatusIcon();

  // Shows `image` (none when empty) with `tooltip`, adding the icon first if
  // it is not in the notification area. A tooltip longer than the shell's
  // 127 characters is cut there, or one earlier rather than in the middle of
  // a surrogate pair.
  void SetImageAndTooltip(OwnedIcon image, std::wstring_view tooltip);
  // The model of the menu, replacing the one before.
  void SetContextMenu(std::unique_ptr<TrayMenuModel> model);
  // Deletes the icon and adds it again with its last image and tooltip, for a
  // shell that has started again and forgotten it.
  void ResetIcon();

  // Lets the model's delegate fill the model, then shows its menu at `point`
  // (screen coordinates) and returns once the menu closes; a choice arrives
  // later at OnMenuCommand. Does nothing without a model, while the menu
  // shows already, or when the window cannot take the foreground (the menu
  // would not close on a click elsewhere).
  void ShowContextMenu(POINT point);
  // The item chosen at `position` of the last menu shown: its command goes to
  // the model's delegate. Separators, disabled items and positions past the
  // end are ignored.
  void OnMenuCommand(size_t position);
  // Forwards to the model's delegate, which may destroy this icon.
  void ExecuteCommand(int command_id, int event_flags);

 private:
  NOTIFYICONDATAW IconData() const;
  void AddIcon();
  void ApplyTooltip();

  TrayShell& shell_;
  const HWND window_;
  const UINT callback_message_;
  OwnedIcon icon_;
  std::wstring tooltip_;
  bool added_ = false;
  bool menu_showing_ = false;
  std::unique_ptr<TrayMenuModel> model_;
  kit::WeakRefFactory<StatusIcon> weak_factory_{this};
};

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_STATUS_TRAY_STATUS_ICON_WIN_H_
