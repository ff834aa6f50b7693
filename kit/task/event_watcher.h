#ifndef KIT_TASK_EVENT_WATCHER_H_
#define KIT_TASK_EVENT_WATCHER_H_

// Calls back once on the owner's sequence when a WaitableEvent is signalled.

#include "kit/once_callback.h"
#include "kit/task/handle_watcher_win.h"
#include "kit/task/waitable_event_win.h"

namespace kit {

// One callback per arming; the owner arms again for more. Used on one
// sequence; destroying it or stopping it drops the callback.
class EventWatcher : private HandleWatcher::Delegate {
 public:
  using EventCallback = OnceCallback<void(WaitableEvent*)>;

  EventWatcher();
  EventWatcher(const EventWatcher&) = delete;
  EventWatcher& operator=(const EventWatcher&) = delete;
  ~EventWatcher();

  // Arms for `event`, which must outlive the watch, replacing any earlier
  // arming: `callback` runs on the current sequence after the event is
  // signalled (at once when it already is). False when the wait cannot be
  // registered (see HandleWatcher).
  bool StartWatching(const char* location, WaitableEvent* event,
                     EventCallback callback);
  void StopWatching();
  bool IsWatching() const { return handle_watcher_.IsWatching(); }

 private:
  void OnObjectSignaled(HANDLE object) override;

  HandleWatcher handle_watcher_;
  WaitableEvent* event_ = nullptr;
  EventCallback callback_;
};

}  // namespace kit

#endif  // KIT_TASK_EVENT_WATCHER_H_
