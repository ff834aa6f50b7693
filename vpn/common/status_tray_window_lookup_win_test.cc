#include "vpn/common/status_tray_window_lookup_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "vpn/common/status_tray_identity.h"
#include "vpn/common/testing/scoped_test_window_win.h"
#include "vpn/common/testing/status_tray_window_lock_win.h"

namespace vpn {
namespace {

using test_support::ScopedTestWindow;

TEST(StatusTrayWindowLookupTest, FindsTheTrayWindowWhileItExists) {
  test_support::StatusTrayWindowLock lock;
  EXPECT_EQ(FindStatusTrayWindowHandle(), nullptr);
  auto tray = std::make_unique<ScopedTestWindow>(kStatusTrayWindowClassName,
                                                 kStatusTrayWindowTitle);
  ASSERT_NE(tray->get(), nullptr);
  EXPECT_EQ(FindStatusTrayWindowHandle(), tray->get());
  tray.reset();
  EXPECT_EQ(FindStatusTrayWindowHandle(), nullptr);
}

TEST(StatusTrayWindowLookupTest, AWindowOfTheClassWithAnotherTitleIsNoTray) {
  test_support::StatusTrayWindowLock lock;
  ScopedTestWindow window(kStatusTrayWindowClassName, L"Another window");
  ASSERT_NE(window.get(), nullptr);
  EXPECT_EQ(FindStatusTrayWindowHandle(), nullptr);
}

}  // namespace
}  // namespace vpn
