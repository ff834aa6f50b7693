#include "vpn/tunnelkeep/status_tray/status_tray_window_win.h"

#include <utility>

#include "kit/logging.h"
#include "vpn/common/status_tray_identity.h"
#include "vpn/common/status_tray_window_lookup_win.h"

namespace vpn {

StatusTrayWindow::StatusTrayWindow()
    : shell_(GetTrayShell()), instance_(::GetModuleHandleW(nullptr)) {
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &StatusTrayWindow::WindowProc;
  window_class.hInstance = instance_;
  window_class.lpszClassName = kStatusTrayWindowClassName;
  atom_ = ::RegisterClassExW(&window_class);
  if (!atom_) PLOG(FATAL) << "Unable to register the status tray window class";

  taskbar_created_message_ =
      ::RegisterWindowMessageW(kTaskbarCreatedMessageName);
  command_message_ = ::RegisterWindowMessageW(kStatusTrayCommandMessageName);

  window_ =
      ::CreateWindowExW(0, MAKEINTATOM(atom_), kStatusTrayWindowTitle, WS_POPUP,
                        0, 0, 0, 0, nullptr, nullptr, instance_, nullptr);
  if (!window_) PLOG(FATAL) << "Unable to create the status tray window";
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

StatusTrayWindow::~StatusTrayWindow() {
  // The messages of the window's end must not reach an object that is going.
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  // The shell knows the icon by its window: it goes while the window lives.
  status_icon_.reset();
  ::DestroyWindow(window_);
  ::UnregisterClassW(MAKEINTATOM(atom_), instance_);
}

void StatusTrayWindow::CreateStatusIcon(OwnedIcon image,
                                        std::wstring_view tooltip) {
  // Both icons would have the same id: the old one goes first, or its
  // removal would take the new one with it.
  status_icon_.reset();
  status_icon_ = std::make_unique<StatusIcon>(shell_, window_,
                                              kStatusTrayIconCallbackMessage);
  status_icon_->SetImageAndTooltip(std::move(image), tooltip);
}

// Every branch returns without touching `self` once it has called into the
// icon: the command may have destroyed the window and its object.
LRESULT CALLBACK StatusTrayWindow::WindowProc(HWND window, UINT message,
                                              WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<StatusTrayWindow*>(
      ::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(window, message, wparam, lparam);

  if (message != 0 && message == self->command_message_) {
    if (StatusIcon* icon = self->status_icon_.get()) {
      icon->ExecuteCommand(static_cast<int>(wparam), static_cast<int>(lparam));
    }
    return 1;
  }
  if (message != 0 && message == self->taskbar_created_message_) {
    if (StatusIcon* icon = self->status_icon_.get()) icon->ResetIcon();
    return 1;
  }
  switch (message) {
    case WM_MENUCOMMAND:
      if (StatusIcon* icon = self->status_icon_.get()) {
        icon->OnMenuCommand(LOWORD(wparam));
      }
      // What the default procedure would answer, without asking it about a
      // window the command may have destroyed.
      return 0;
    case kStatusTrayIconCallbackMessage:
      if (lparam == WM_LBUTTONDOWN || lparam == WM_RBUTTONDOWN ||
          lparam == WM_CONTEXTMENU) {
        self->ShowContextMenuAtCursor();
        return 1;
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

void StatusTrayWindow::ShowContextMenuAtCursor() {
  POINT point = {};
  if (status_icon_ && shell_.GetCursorPos(&point)) {
    status_icon_->ShowContextMenu(point);
  }
}

bool FindStatusTrayWindow() { return FindStatusTrayWindowHandle() != nullptr; }

}  // namespace vpn
