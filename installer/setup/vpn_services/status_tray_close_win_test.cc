#include "installer/setup/vpn_services/status_tray_close_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "vpn/common/status_tray_identity.h"
#include "vpn/common/testing/status_tray_window_lock_win.h"

namespace installer {
namespace {

enum class TrayBehavior { kClosesAndAnswersOne, kAnswersZero, kHangs };

std::atomic<UINT> g_command_message{0};
std::atomic<WPARAM> g_received{0};

LRESULT CALLBACK TrayProc(HWND window, UINT message, WPARAM wparam,
                          LPARAM lparam) {
  if (message == g_command_message.load() && message != 0) {
    g_received = wparam;
    const auto behavior =
        static_cast<TrayBehavior>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    return behavior == TrayBehavior::kClosesAndAnswersOne ? 1 : 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

// A window under the tray's class and title on a thread of its own, as the
// tray's is in its own process; a hung one stops pumping messages until the
// test lets it go.
class FakeTray {
 public:
  explicit FakeTray(TrayBehavior behavior)
      : release_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        ready_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = std::thread([this, behavior] { Run(behavior); });
    ::WaitForSingleObject(ready_, INFINITE);
  }
  ~FakeTray() {
    ::SetEvent(release_);
    if (window_) ::PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.join();
    ::CloseHandle(release_);
    ::CloseHandle(ready_);
  }
  bool created() const { return window_ != nullptr; }

 private:
  void Run(TrayBehavior behavior) {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = TrayProc;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = vpn::kStatusTrayWindowClassName;
    const ATOM atom = ::RegisterClassW(&window_class);
    window_ = ::CreateWindowExW(0, vpn::kStatusTrayWindowClassName,
                                vpn::kStatusTrayWindowTitle, WS_POPUP, 0, 0, 0,
                                0, nullptr, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
    if (window_) {
      ::SetWindowLongPtrW(window_, GWLP_USERDATA,
                          static_cast<LONG_PTR>(behavior));
    }
    ::SetEvent(ready_);
    if (window_) {
      if (behavior == TrayBehavior::kHangs) {
        ::WaitForSingleObject(release_, INFINITE);
      }
      MSG message;
      while (::WaitForSingleObject(release_, 0) != WAIT_OBJECT_0 &&
             ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::DispatchMessageW(&message);
      }
      ::DestroyWindow(window_);
    }
    if (atom) {
      ::UnregisterClassW(vpn::kStatusTrayWindowClassName,
                         ::GetModuleHandleW(nullptr));
    }
  }

  HANDLE release_;
  HANDLE ready_;
  HWND window_ = nullptr;
  std::thread thread_;
};

class CloseStatusTrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_command_message =
        ::RegisterWindowMessageW(vpn::kStatusTrayCommandMessageName);
    g_received = 0;
  }
  vpn::test_support::StatusTrayWindowLock lock_;
};

TEST_F(CloseStatusTrayTest, WithoutATrayThereIsNothingToClose) {
  EXPECT_TRUE(CloseStatusTray());
  EXPECT_EQ(g_received.load(), 0u);
}

TEST_F(CloseStatusTrayTest, ATrayIsSentCloseAndOnlyItsAnswerOneSucceeds) {
  {
    FakeTray tray(TrayBehavior::kClosesAndAnswersOne);
    ASSERT_TRUE(tray.created());
    EXPECT_TRUE(CloseStatusTray());
    EXPECT_EQ(g_received.load(), 1006u);
  }
  {
    FakeTray tray(TrayBehavior::kAnswersZero);
    ASSERT_TRUE(tray.created());
    EXPECT_FALSE(CloseStatusTray());
  }
}

// The bound is given small so that the test does not wait long; what is
// checked is that the call comes back with a failure at all.
TEST_F(CloseStatusTrayTest, AHungTrayFailsAfterTheBound) {
  FakeTray tray(TrayBehavior::kHangs);
  ASSERT_TRUE(tray.created());
  EXPECT_FALSE(CloseStatusTray(/*timeout_ms=*/200));
}

}  // namespace
}  // namespace installer
