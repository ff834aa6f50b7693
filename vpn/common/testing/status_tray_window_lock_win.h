#ifndef VPN_COMMON_TESTING_STATUS_TRAY_WINDOW_LOCK_WIN_H_
#define VPN_COMMON_TESTING_STATUS_TRAY_WINDOW_LOCK_WIN_H_

// Test support: a lock for tests that show a window under the status tray's
// fixed class and title, which every test program on the desktop can find.

#include "kit/testing/named_test_lock_win.h"

namespace vpn::test_support {

// Held while a test's window could be taken for the one running tray: test
// cases run in parallel processes on one desktop.
class StatusTrayWindowLock : public kit::test_support::NamedTestLock {
 public:
  StatusTrayWindowLock()
      : NamedTestLock(L"Local\\KestravTestStatusTrayWindowLock") {}
};

}  // namespace vpn::test_support

#endif  // VPN_COMMON_TESTING_STATUS_TRAY_WINDOW_LOCK_WIN_H_
