#include "vpn/common/testing/scoped_test_window_win.h"

namespace vpn::test_support {

ScopedTestWindow::ScopedTestWindow(const wchar_t* class_name,
                                   const wchar_t* title, HWND parent) {
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = ::DefWindowProcW;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.lpszClassName = class_name;
  atom_ = ::RegisterClassExW(&window_class);
  if (!atom_) return;
  window_ =
      ::CreateWindowExW(0, MAKEINTATOM(atom_), title, WS_POPUP, 0, 0, 0, 0,
                        parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

ScopedTestWindow::~ScopedTestWindow() {
  if (window_) ::DestroyWindow(window_);
  if (atom_)
    ::UnregisterClassW(MAKEINTATOM(atom_), ::GetModuleHandleW(nullptr));
}

}  // namespace vpn::test_support
