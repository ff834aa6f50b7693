#include "vpn/tunnelkeep/status_tray/status_icon_win.h"

#include <iterator>
#include <optional>
#include <utility>

#include "kit/logging.h"
#include "vpn/common/status_tray_identity.h"
#include "vpn/tunnelkeep/status_tray/native_popup_menu_win.h"

namespace vpn {
namespace {

// The record's tooltip field holds 127 characters and the terminating NUL.
std::wstring FitTooltip(std::wstring_view text) {
  constexpr size_t kMaxLength = std::size(NOTIFYICONDATAW{}.szTip) - 1;
  if (text.size() <= kMaxLength) return std::wstring(text);
  size_t length = kMaxLength;
  if (IS_HIGH_SURROGATE(text[length - 1])) --length;
  return std::wstring(text.substr(0, length));
}

}  // namespace

StatusIcon::StatusIcon(TrayShell& shell, HWND window, UINT callback_message)
    : shell_(shell), window_(window), callback_message_(callback_message) {}

StatusIcon::~StatusIcon() {
  // The menu's loop runs further up this thread's stack when a command
  // closes the tray while the menu shows.
  if (menu_showing_) shell_.EndMenu();
  NOTIFYICONDATAW data = IconData();
  shell_.NotifyIcon(NIM_DELETE, &data);
}

void StatusIcon::SetImageAndTooltip(OwnedIcon image,
                                    std::wstring_view tooltip) {
  // The shell copies the image it is given: the old handle can go after.
  OwnedIcon previous = std::exchange(icon_, std::move(image));
  tooltip_ = FitTooltip(tooltip);
  if (added_) {
    NOTIFYICONDATAW data = IconData();
    data.uFlags = NIF_ICON;
    data.hIcon = icon_.get();
    if (!shell_.NotifyIcon(NIM_MODIFY, &data)) {
      LOG(WARNING) << "Error setting status tray icon image";
    }
  } else {
    AddIcon();
  }
  ApplyTooltip();
}

void StatusIcon::SetContextMenu(std::unique_ptr<TrayMenuModel> model) {
  model_ = std::move(model);
}

void StatusIcon::ResetIcon() {
  NOTIFYICONDATAW data = IconData();
  shell_.NotifyIcon(NIM_DELETE, &data);
  AddIcon();
  ApplyTooltip();
}

void StatusIcon::ShowContextMenu(POINT point) {
  if (!model_ || menu_showing_ || !shell_.SetForegroundWindow(window_)) return;
  model_->MenuWillShow();
  NativePopupMenu menu(*model_);
  if (!menu.handle()) return;

  // A command sent to the window while the menu shows may destroy this icon:
  // afterwards only locals are used until the reference says it lives.
  const kit::WeakRef<StatusIcon> alive = weak_factory_.GetWeakRef();
  const HWND window = window_;
  menu_showing_ = true;
  shell_.TrackPopupMenuEx(menu.handle(), TPM_BOTTOMALIGN, point.x, point.y,
                          window);
  if (!alive) return;
  menu_showing_ = false;
  // Without a message after the menu, the next click elsewhere would not
  // close the next menu.
  ::PostMessageW(window, WM_NULL, 0, 0);
}

void StatusIcon::OnMenuCommand(size_t position) {
  if (!model_) return;
  const std::optional<int> command = model_->GetEnabledCommandIdAt(position);
  if (command) model_->ExecuteCommand(*command, 0);
}

void StatusIcon::ExecuteCommand(int command_id, int event_flags) {
  if (model_) model_->ExecuteCommand(command_id, event_flags);
}

NOTIFYICONDATAW StatusIcon::IconData() const {
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof(data);
  data.hWnd = window_;
  data.uID = kStatusTrayIconId;
  return data;
}

void StatusIcon::AddIcon() {
  NOTIFYICONDATAW data = IconData();
  data.uFlags = NIF_MESSAGE;
  data.uCallbackMessage = callback_message_;
  if (icon_) {
    data.uFlags |= NIF_ICON;
    data.hIcon = icon_.get();
  }
  added_ = shell_.NotifyIcon(NIM_ADD, &data);
  if (!added_) LOG(WARNING) << "Unable to re-create status tray icon.";
}

void StatusIcon::ApplyTooltip() {
  NOTIFYICONDATAW data = IconData();
  data.uFlags = NIF_TIP;
  tooltip_.copy(data.szTip, tooltip_.size());
  if (!shell_.NotifyIcon(NIM_MODIFY, &data)) {
    LOG(WARNING) << "Unable to set tooltip for status tray icon";
  }
}

}  // namespace vpn
