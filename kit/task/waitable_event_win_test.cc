#include "kit/task/waitable_event_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "kit/task/main_thread_executor.h"

namespace kit {
namespace {

using ResetPolicy = WaitableEvent::ResetPolicy;
using InitialState = WaitableEvent::InitialState;

TEST(WaitableEventTest, AManualEventStaysSignaledAndAnAutomaticOneResets) {
  WaitableEvent manual(ResetPolicy::kManual, InitialState::kSignaled);
  EXPECT_TRUE(manual.IsSignaled());
  EXPECT_TRUE(manual.IsSignaled());
  manual.Reset();
  EXPECT_FALSE(manual.IsSignaled());

  WaitableEvent automatic(ResetPolicy::kAutomatic);
  EXPECT_FALSE(automatic.IsSignaled());
  automatic.Signal();
  EXPECT_TRUE(automatic.IsSignaled());
  EXPECT_FALSE(automatic.IsSignaled());
}

TEST(WaitableEventTest, AWaitEndsWhenAnotherThreadSignals) {
  WaitableEvent event;
  std::thread signaller([&] { event.Signal(); });
  event.Wait();
  signaller.join();
}

TEST(WaitableEventTest, ATimedWaitTellsASignalFromTheTimeRunningOut) {
  using std::chrono::hours;
  using std::chrono::milliseconds;
  struct {
    InitialState state;
    TimeDelta timeout;
    bool signaled;
  } const kCases[] = {
      {InitialState::kSignaled, milliseconds(0), true},
      {InitialState::kSignaled, milliseconds(-5), true},
      {InitialState::kSignaled, TimeDelta::max(), true},
      {InitialState::kNotSignaled, milliseconds(0), false},
      {InitialState::kNotSignaled, milliseconds(-5), false},
      {InitialState::kNotSignaled, milliseconds(1), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.timeout.count());
    WaitableEvent event(ResetPolicy::kManual, c.state);
    EXPECT_EQ(event.TimedWait(c.timeout), c.signaled);
  }

  WaitableEvent event;
  std::thread signaller([&] { event.Signal(); });
  EXPECT_TRUE(event.TimedWait(hours(1)));
  signaller.join();
}

// The worker queues its own APC here; what matters is that it runs inside
// the wait and that its signal ends it.
TEST(WaitableEventTest, AnAlertableWaitRunsQueuedCallsAndEndsOnTheirSignal) {
  WaitableEvent event;
  std::thread worker([&] {
    ::QueueUserAPC(
        [](ULONG_PTR context) {
          reinterpret_cast<WaitableEvent*>(context)->Signal();
        },
        ::GetCurrentThread(), reinterpret_cast<ULONG_PTR>(&event));
    event.WaitAlertably();
  });
  worker.join();
  EXPECT_TRUE(event.IsSignaled());
}

TEST(WaitableEventDeathTest, WaitingOnATaskLoopThreadEndsTheProcess) {
  EXPECT_DEATH(
      {
        MainThreadExecutor executor;
        WaitableEvent event(ResetPolicy::kManual, InitialState::kSignaled);
        event.Wait();
      },
      "Blocking call \"WaitableEvent::Wait\" on a thread that must not block");
}

}  // namespace
}  // namespace kit
