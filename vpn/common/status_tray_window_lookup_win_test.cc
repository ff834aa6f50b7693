#include "vpn/common/status_tray_window_lookup_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "vpn/common/status_tray_identity.h"
#include "vpn/common/testing/status_tray_window_lock_win.h"

namespace vpn {
namespace {

// A hidden top-level window of the tray's class, as the tray shows none.
class StatusTrayWindowLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = ::DefWindowProcW;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = kStatusTrayWindowClassName;
    atom_ = ::RegisterClassExW(&window_class);
    ASSERT_NE(atom_, 0);
  }
  void TearDown() override {
    ::UnregisterClassW(MAKEINTATOM(atom_), ::GetModuleHandleW(nullptr));
  }

  HWND CreateTrayClassWindow(const wchar_t* title) {
    return ::CreateWindowExW(0, MAKEINTATOM(atom_), title, WS_POPUP, 0, 0, 0, 0,
                             nullptr, nullptr, ::GetModuleHandleW(nullptr),
                             nullptr);
  }

  test_support::StatusTrayWindowLock lock_;
  ATOM atom_ = 0;
};

TEST_F(StatusTrayWindowLookupTest, FindsTheTrayWindowWhileItExists) {
  EXPECT_EQ(FindStatusTrayWindowHandle(), nullptr);
  HWND window = CreateTrayClassWindow(kStatusTrayWindowTitle);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(FindStatusTrayWindowHandle(), window);
  ::DestroyWindow(window);
  EXPECT_EQ(FindStatusTrayWindowHandle(), nullptr);
}

TEST_F(StatusTrayWindowLookupTest, AWindowOfTheClassWithAnotherTitleIsNoTray) {
  HWND window = CreateTrayClassWindow(L"Another window");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(FindStatusTrayWindowHandle(), nullptr);
  ::DestroyWindow(window);
}

}  // namespace
}  // namespace vpn
