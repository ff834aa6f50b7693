#ifndef KIT_TASK_WAITABLE_EVENT_WIN_H_
#define KIT_TASK_WAITABLE_EVENT_WIN_H_

// A Windows event object that threads signal, wait on and watch.

#include <windows.h>

#include "kit/task/tick_clock.h"
#include "kit/win/owned_handle.h"

namespace kit {

// The waits declare themselves blocking (ScopedBlockingCall), so a task loop
// thread that waits ends the process, and a pool worker that waits lets
// another worker run; to learn of a signal on a task loop, watch the event
// (EventWatcher). Failing to make the event ends the process, like a failed
// allocation.
class WaitableEvent {
 public:
  enum class ResetPolicy { kManual, kAutomatic };
  enum class InitialState { kNotSignaled, kSignaled };

  explicit WaitableEvent(
      ResetPolicy reset_policy = ResetPolicy::kManual,
      InitialState initial_state = InitialState::kNotSignaled);
  WaitableEvent(const WaitableEvent&) = delete;
  WaitableEvent& operator=(const WaitableEvent&) = delete;
  ~WaitableEvent();

  void Signal();
  void Reset();
  // Without waiting; answering true resets an automatic event.
  bool IsSignaled();

  // Returns when the event is signalled.
  void Wait();
  // The same, in an alertable wait: asynchronous procedure calls queued to
  // this thread (service status notifications, for one) run meanwhile.
  void WaitAlertably();
  // Returns true when the event is signalled within `timeout`, false when the
  // time runs out first. A timeout at or below zero only looks; one beyond
  // what the system can wait for is rounded down to the longest finite wait.
  bool TimedWait(TimeDelta timeout);

  HANDLE handle() const { return handle_.get(); }

 private:
  OwnedHandle handle_;
};

}  // namespace kit

#endif  // KIT_TASK_WAITABLE_EVENT_WIN_H_
