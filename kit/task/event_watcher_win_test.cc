#include <gtest/gtest.h>
#include <windows.h>

#include "kit/task/event_watcher.h"
#include "kit/task/main_thread_executor.h"
#include "kit/task/run_loop.h"
#include "kit/task/testing/wait_callbacks_win.h"
#include "kit/task/thread_pool.h"
#include "kit/task/waitable_event_win.h"
#include "kit/win/owned_handle.h"

namespace kit {
namespace {

class EventWatcherTest : public ::testing::Test {
 protected:
  MainThreadExecutor executor_{MessagePumpType::kWindowsMessages};
  EventWatcher watcher_;
};

void CALLBACK SignalFromApc(ULONG_PTR event) {
  reinterpret_cast<WaitableEvent*>(event)->Signal();
}

// The road of a service status notification: a worker waits alertably
// inside the may-block scope; the system queues a call to it, which signals
// the event; the watcher reports on the owner's thread.
TEST_F(EventWatcherTest,
       AnApcToAnAlertablyWaitingWorkerReachesTheOwnersThread) {
  WaitableEvent event;
  const DWORD owner_thread = ::GetCurrentThreadId();
  DWORD worker_thread = 0;
  DWORD callback_thread = 0;
  RunLoop loop;
  // Made last, so that it waits for its worker before the rest goes.
  ThreadPool pool(1);
  ASSERT_TRUE(watcher_.StartWatching("test", &event, [&](WaitableEvent* e) {
    EXPECT_EQ(e, &event);
    callback_thread = ::GetCurrentThreadId();
    loop.Quit();
  }));
  auto owner = executor_.task_runner();
  pool.CreateTaskRunner()->PostTask("RegisterServiceNotification", [&] {
    worker_thread = ::GetCurrentThreadId();
    HANDLE self = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(),
                      ::GetCurrentProcess(), &self, THREAD_SET_CONTEXT, FALSE,
                      0);
    // The owner queues the call, as the system would, while this waits.
    owner->PostTask("queue the APC", [&event, worker = OwnedHandle(self)] {
      ::QueueUserAPC(&SignalFromApc, worker.get(),
                     reinterpret_cast<ULONG_PTR>(&event));
    });
    event.WaitAlertably();
  });
  loop.Run("test");
  EXPECT_EQ(callback_thread, owner_thread);
  EXPECT_NE(worker_thread, owner_thread);
  EXPECT_FALSE(watcher_.IsWatching());
}

TEST_F(EventWatcherTest, OneCallbackPerArming) {
  WaitableEvent event(WaitableEvent::ResetPolicy::kManual,
                      WaitableEvent::InitialState::kSignaled);
  int calls = 0;
  RunLoop first;
  ASSERT_TRUE(watcher_.StartWatching("test", &event, [&](WaitableEvent*) {
    ++calls;
    first.Quit();
  }));
  first.Run("test");
  // Still signalled, but not armed: a second signal reaches nobody. Arming
  // again calls back at once.
  event.Signal();
  RunLoop second;
  ASSERT_TRUE(watcher_.StartWatching("test", &event, [&](WaitableEvent*) {
    ++calls;
    second.Quit();
  }));
  second.Run("test");
  EXPECT_EQ(calls, 2);
}

TEST_F(EventWatcherTest, AStoppedWatcherDropsItsCallback) {
  WaitableEvent event;
  bool called = false;
  ASSERT_TRUE(watcher_.StartWatching("test", &event,
                                     [&](WaitableEvent*) { called = true; }));
  watcher_.StopWatching();
  event.Signal();
  test_support::RunUntilEarlierWaitCallbacksRan();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace kit
