#ifndef KIT_TASK_REGISTRY_KEY_WATCHER_WIN_H_
#define KIT_TASK_REGISTRY_KEY_WATCHER_WIN_H_

// A one-shot watch on a registry key and everything below it, reported on
// the owner's sequence.

#include <windows.h>

#include <memory>

#include "kit/once_callback.h"
#include "kit/task/event_watcher.h"
#include "kit/task/waitable_event_win.h"
#include "kit/win/registry_key.h"

namespace kit {

// One callback per arming, after the first change of a name, a value, an
// attribute or the security of the key or any subkey; the owner arms again
// for more (changes in between are not reported). Used on one sequence;
// destroying or stopping it drops the callback.
class RegistryKeyWatcher {
 public:
  RegistryKeyWatcher();
  RegistryKeyWatcher(const RegistryKeyWatcher&) = delete;
  RegistryKeyWatcher& operator=(const RegistryKeyWatcher&) = delete;
  ~RegistryKeyWatcher();

  // Arms for `key`, replacing any earlier arming; `callback` runs on the
  // current sequence. The key must be open with KEY_NOTIFY and stay open
  // while watched. Returns the status of RegNotifyChangeKeyValue (or of
  // registering the wait); nothing is armed unless it is ERROR_SUCCESS.
  LONG Watch(const RegistryKey& key, OnceClosure callback);
  void StopWatching();
  bool IsWatching() const { return watcher_.IsWatching(); }

 private:
  // An event of its own per arming: a notification still pending from an
  // earlier one signals an event nobody watches any more.
  std::unique_ptr<WaitableEvent> event_;
  EventWatcher watcher_;
};

}  // namespace kit

#endif  // KIT_TASK_REGISTRY_KEY_WATCHER_WIN_H_
