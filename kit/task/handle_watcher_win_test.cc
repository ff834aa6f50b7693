#include "kit/task/handle_watcher_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "kit/task/main_thread_executor.h"
#include "kit/task/run_loop.h"
#include "kit/task/testing/wait_callbacks_win.h"
#include "kit/task/waitable_event_win.h"
#include "kit/win/owned_handle.h"

namespace kit {
namespace {

class CountingDelegate : public HandleWatcher::Delegate {
 public:
  void OnObjectSignaled(HANDLE object) override {
    ++calls;
    last_object = object;
    on_call();
  }
  int calls = 0;
  HANDLE last_object = nullptr;
  std::function<void()> on_call = [] {};
};

class HandleWatcherTest : public ::testing::Test {
 protected:
  MainThreadExecutor executor_{MessagePumpType::kWindowsMessages};
  CountingDelegate delegate_;
  HandleWatcher watcher_;
};

TEST_F(HandleWatcherTest, CallsBackOnTheOwnersThreadForEverySignal) {
  WaitableEvent event(WaitableEvent::ResetPolicy::kAutomatic);
  const DWORD owner_thread = ::GetCurrentThreadId();
  DWORD call_thread = 0;
  RunLoop loop;
  delegate_.on_call = [&] {
    call_thread = ::GetCurrentThreadId();
    if (delegate_.calls == 3) {
      loop.Quit();
    } else {
      std::thread([&] { event.Signal(); }).join();
    }
  };
  ASSERT_TRUE(watcher_.StartWatching("test", event.handle(), &delegate_));
  EXPECT_EQ(watcher_.GetWatchedObject(), event.handle());
  event.Signal();
  loop.Run("test");
  EXPECT_EQ(delegate_.calls, 3);
  EXPECT_EQ(delegate_.last_object, event.handle());
  EXPECT_EQ(call_thread, owner_thread);
  EXPECT_TRUE(watcher_.IsWatching());
}

TEST_F(HandleWatcherTest, AWatcherStoppedInItsOwnCallbackGetsNoFurtherCall) {
  // A manual event stays signalled: an armed watch would call again and again.
  WaitableEvent event(WaitableEvent::ResetPolicy::kManual,
                      WaitableEvent::InitialState::kSignaled);
  RunLoop loop;
  delegate_.on_call = [&] {
    watcher_.StopWatching();
    loop.Quit();
  };
  ASSERT_TRUE(watcher_.StartWatching("test", event.handle(), &delegate_));
  loop.Run("test");
  test_support::RunUntilEarlierWaitCallbacksRan();
  EXPECT_EQ(delegate_.calls, 1);
  EXPECT_FALSE(watcher_.IsWatching());
}

TEST_F(HandleWatcherTest,
       TheHandleCanBeClosedRightAfterStopWhileAnotherThreadSignals) {
  for (int round = 0; round < 20; ++round) {
    OwnedHandle event(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    HANDLE signaller_copy = nullptr;
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), event.get(),
                                  ::GetCurrentProcess(), &signaller_copy, 0,
                                  FALSE, DUPLICATE_SAME_ACCESS));
    OwnedHandle signaller_handle(signaller_copy);
    std::atomic<bool> stop{false};
    std::thread signaller([&] {
      while (!stop) ::SetEvent(signaller_handle.get());
    });
    CountingDelegate delegate;
    RunLoop loop;
    delegate.on_call = [&] {
      if (delegate.calls == 2) loop.Quit();
    };
    ASSERT_TRUE(watcher_.StartWatching("test", event.get(), &delegate));
    loop.Run("test");
    watcher_.StopWatching();
    event.reset();
    const int calls_at_stop = delegate.calls;
    stop = true;
    signaller.join();
    test_support::RunUntilEarlierWaitCallbacksRan();
    EXPECT_EQ(delegate.calls, calls_at_stop) << "round " << round;
  }
}

TEST_F(HandleWatcherTest, TheDelegateMayDestroyTheWatcher) {
  WaitableEvent event(WaitableEvent::ResetPolicy::kManual,
                      WaitableEvent::InitialState::kSignaled);
  auto watcher = std::make_unique<HandleWatcher>();
  RunLoop loop;
  delegate_.on_call = [&] {
    watcher.reset();
    loop.Quit();
  };
  ASSERT_TRUE(watcher->StartWatching("test", event.handle(), &delegate_));
  loop.Run("test");
  test_support::RunUntilEarlierWaitCallbacksRan();
  EXPECT_EQ(delegate_.calls, 1);
}

TEST_F(HandleWatcherTest, StartingAgainReplacesTheWatch) {
  WaitableEvent first(WaitableEvent::ResetPolicy::kManual,
                      WaitableEvent::InitialState::kSignaled);
  WaitableEvent second(WaitableEvent::ResetPolicy::kAutomatic);
  RunLoop loop;
  delegate_.on_call = [&] { loop.Quit(); };
  ASSERT_TRUE(watcher_.StartWatching("test", first.handle(), &delegate_));
  ASSERT_TRUE(watcher_.StartWatching("test", second.handle(), &delegate_));
  second.Signal();
  loop.Run("test");
  watcher_.StopWatching();
  test_support::RunUntilEarlierWaitCallbacksRan();
  EXPECT_EQ(delegate_.calls, 1);
  EXPECT_EQ(delegate_.last_object, second.handle());
}

}  // namespace
}  // namespace kit
