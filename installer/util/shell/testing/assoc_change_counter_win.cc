#include "installer/util/shell/testing/assoc_change_counter_win.h"

// shlobj.h needs the types of windows.h.
#include <shlobj.h>

namespace installer::test_support {

namespace {

constexpr wchar_t kWindowClass[] = L"KestravTestAssocChangeCounter";
constexpr UINT kNoticeMessage = WM_APP + 1;

}  // namespace

AssocChangeCounter::AssocChangeCounter() {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = &AssocChangeCounter::WindowProc;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.lpszClassName = kWindowClass;
  // A second counter of the process finds the class registered already.
  ::RegisterClassW(&window_class);
  window_ = ::CreateWindowW(kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                            nullptr, window_class.hInstance, nullptr);
  if (!window_) return;
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SHChangeNotifyEntry everything = {nullptr, TRUE};
  registration_ = ::SHChangeNotifyRegister(
      window_, SHCNRF_ShellLevel | SHCNRF_NewDelivery, SHCNE_ASSOCCHANGED,
      kNoticeMessage, 1, &everything);
}

AssocChangeCounter::~AssocChangeCounter() {
  if (registration_) ::SHChangeNotifyDeregister(registration_);
  if (window_) ::DestroyWindow(window_);
}

int AssocChangeCounter::count() {
  MSG message;
  while (::PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) {
    ::DispatchMessageW(&message);
  }
  return count_;
}

LRESULT CALLBACK AssocChangeCounter::WindowProc(HWND window, UINT message,
                                                WPARAM wparam, LPARAM lparam) {
  if (message == kNoticeMessage) {
    auto* counter = reinterpret_cast<AssocChangeCounter*>(
        ::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (counter) ++counter->count_;
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace installer::test_support
