#ifndef VPN_COMMON_TESTING_SCOPED_TEST_WINDOW_WIN_H_
#define VPN_COMMON_TESTING_SCOPED_TEST_WINDOW_WIN_H_

// Test support: a hidden window of a class the test names, with the default
// window procedure, standing for a window of another program (the tray's, for
// one) or giving code under test a window to work with.

#include <windows.h>

namespace vpn::test_support {

// Registers the class and creates the window; destroys both when it goes.
// Window classes belong to their process, so tests in parallel processes may
// use the same class name.
class ScopedTestWindow {
 public:
  // A top-level popup window, or with `parent` HWND_MESSAGE a message-only
  // one, which needs no display. get() is null when either step failed.
  ScopedTestWindow(const wchar_t* class_name, const wchar_t* title,
                   HWND parent = nullptr);
  ScopedTestWindow(const ScopedTestWindow&) = delete;
  ScopedTestWindow& operator=(const ScopedTestWindow&) = delete;
  ~ScopedTestWindow();

  HWND get() const { return window_; }

 private:
  ATOM atom_ = 0;
  HWND window_ = nullptr;
};

}  // namespace vpn::test_support

#endif  // VPN_COMMON_TESTING_SCOPED_TEST_WINDOW_WIN_H_
