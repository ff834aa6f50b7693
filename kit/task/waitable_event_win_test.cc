#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "kit/task/main_thread_executor.h"
#include "kit/task/waitable_event.h"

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

// No test waits for a limit to pass: a limit of zero is a look, a long one
// ends with the signal.
TEST(WaitableEventTest, ATimedWaitTellsWhetherTheSignalCameWithinTheLimit) {
  WaitableEvent event;
  EXPECT_FALSE(event.TimedWait(std::chrono::milliseconds(0)));
  std::thread signaller([&] { event.Signal(); });
  EXPECT_TRUE(event.TimedWait(std::chrono::hours(24 * 365)));
  signaller.join();
  EXPECT_TRUE(event.TimedWait(std::chrono::milliseconds(0)));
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
