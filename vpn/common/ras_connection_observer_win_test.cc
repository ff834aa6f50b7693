#include "vpn/common/ras_connection_observer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <thread>

#include "kit/task/main_thread_executor.h"
#include "kit/task/run_loop.h"
#include "kit/task/testing/wait_callbacks_win.h"
#include "vpn/common/ras_api_win.h"
#include "vpn/common/testing/fake_ras_api_win.h"

namespace vpn {
namespace {

class CountingObserver : public RasConnectionObserver {
 public:
  void OnRasConnectionStateChanged() override {
    ++calls;
    call_thread = ::GetCurrentThreadId();
    on_call();
  }

  int calls = 0;
  DWORD call_thread = 0;
  std::function<void()> on_call = [] {};
};

class RasConnectionObserverTest : public ::testing::Test {
 protected:
  // Runs the owner's loop until the observer has been called once more.
  void RunUntilCalled() {
    kit::RunLoop loop;
    observer_.on_call = [&loop] { loop.Quit(); };
    loop.Run("test");
    observer_.on_call = [] {};
  }

  kit::MainThreadExecutor executor_{kit::MessagePumpType::kWindowsMessages};
  test_support::FakeRasApi ras_;
  ScopedRasApiOverride ras_override_{&ras_};
  CountingObserver observer_;
};

TEST_F(RasConnectionObserverTest, SubscribesForEveryConnectionsChanges) {
  observer_.StartRasConnectionChangeMonitoring();
  EXPECT_TRUE(observer_.IsRasConnectionMonitoring());
  ASSERT_EQ(ras_.subscriptions().size(), 1u);
  EXPECT_EQ(ras_.subscriptions()[0].connection,
            static_cast<HRASCONN>(INVALID_HANDLE_VALUE));
  EXPECT_EQ(ras_.subscriptions()[0].flags,
            static_cast<DWORD>(RASCN_Connection | RASCN_Disconnection));
}

TEST_F(RasConnectionObserverTest, ChangesAreReportedOnTheOwnersThread) {
  observer_.StartRasConnectionChangeMonitoring();
  for (int change = 1; change <= 3; ++change) {
    std::thread([this] { ras_.SignalConnectionChange(); }).join();
    RunUntilCalled();
    EXPECT_EQ(observer_.calls, change);
    EXPECT_EQ(observer_.call_thread, ::GetCurrentThreadId());
  }
}

TEST_F(RasConnectionObserverTest, NoCallArrivesAfterStop) {
  observer_.StartRasConnectionChangeMonitoring();
  observer_.StopRasConnectionChangeMonitoring();
  EXPECT_FALSE(observer_.IsRasConnectionMonitoring());
  ras_.SignalConnectionChange();
  kit::test_support::RunUntilEarlierWaitCallbacksRan();
  EXPECT_EQ(observer_.calls, 0);
}

TEST_F(RasConnectionObserverTest, ARestartLetsGoOfTheOldEventBeforeClosingIt) {
  observer_.StartRasConnectionChangeMonitoring();
  // By the time the new subscription is made, the old event must be closed,
  // and so no wait may be left on it.
  bool watched_during_restart = true;
  ras_.set_on_subscribe([this, &watched_during_restart] {
    watched_during_restart = observer_.IsRasConnectionMonitoring();
  });
  observer_.StartRasConnectionChangeMonitoring();
  EXPECT_FALSE(watched_during_restart);
  EXPECT_TRUE(observer_.IsRasConnectionMonitoring());
  ASSERT_EQ(ras_.subscriptions().size(), 2u);

  ras_.SignalSubscription(0);
  kit::test_support::RunUntilEarlierWaitCallbacksRan();
  EXPECT_EQ(observer_.calls, 0);

  ras_.SignalSubscription(1);
  RunUntilCalled();
  EXPECT_EQ(observer_.calls, 1);
}

TEST_F(RasConnectionObserverTest, AFailedSubscriptionStillCountsAsMonitoring) {
  ras_.FailConnectionNotification(ERROR_INVALID_FUNCTION);
  observer_.StartRasConnectionChangeMonitoring();
  EXPECT_TRUE(observer_.IsRasConnectionMonitoring());
  EXPECT_TRUE(ras_.subscriptions().empty());
}

// A subclass that subscribes in its own way, and is refused: it is handed the
// event RAS would signal, and the watch stays.
class OwnSubscriptionObserver : public CountingObserver {
 public:
  bool SubscribeForRasNotifications(HANDLE event) override {
    subscribed = event;
    return false;
  }
  HANDLE subscribed = nullptr;
};

TEST_F(RasConnectionObserverTest, ASubclassSubscribesInItsOwnWay) {
  OwnSubscriptionObserver observer;
  observer.StartRasConnectionChangeMonitoring();
  EXPECT_TRUE(ras_.subscriptions().empty());
  EXPECT_TRUE(observer.IsRasConnectionMonitoring());
  ASSERT_NE(observer.subscribed, nullptr);

  kit::RunLoop loop;
  observer.on_call = [&loop] { loop.Quit(); };
  ::SetEvent(observer.subscribed);
  loop.Run("test");
  EXPECT_EQ(observer.calls, 1);
}

TEST_F(RasConnectionObserverTest, OtherHandlesAreIgnored) {
  observer_.StartRasConnectionChangeMonitoring();
  observer_.OnObjectSignaled(::GetCurrentProcess());
  EXPECT_EQ(observer_.calls, 0);
}

}  // namespace
}  // namespace vpn
