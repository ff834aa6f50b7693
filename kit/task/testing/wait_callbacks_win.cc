#include "kit/task/testing/wait_callbacks_win.h"

#include "kit/logging.h"
#include "kit/task/event_watcher.h"
#include "kit/task/run_loop.h"
#include "kit/task/waitable_event_win.h"

namespace kit::test_support {

void RunUntilEarlierWaitCallbacksRan() {
  WaitableEvent barrier(WaitableEvent::ResetPolicy::kManual,
                        WaitableEvent::InitialState::kSignaled);
  EventWatcher watcher;
  RunLoop loop;
  CHECK(watcher.StartWatching("RunUntilEarlierWaitCallbacksRan", &barrier,
                              [&loop](WaitableEvent*) { loop.Quit(); }));
  loop.Run("RunUntilEarlierWaitCallbacksRan");
}

}  // namespace kit::test_support
