#ifndef KIT_TASK_HANDLE_WATCHER_WIN_H_
#define KIT_TASK_HANDLE_WATCHER_WIN_H_

// Watches a Windows object (an event, a process) and calls back on the
// owner's sequence each time it is signalled.

#include <windows.h>

#include <cstdint>
#include <memory>

#include "kit/task/task_runner.h"
#include "kit/task/weak_ref.h"

namespace kit {

// The wait itself runs in the system's thread pool
// (RegisterWaitForSingleObject) and only posts to the owner's sequence; the
// watch is armed again after each call, so signals that come while a call is
// pending give one call. Used on one sequence.
class HandleWatcher {
 public:
  class Delegate {
   public:
    virtual void OnObjectSignaled(HANDLE object) = 0;

   protected:
    ~Delegate() = default;
  };

  HandleWatcher();
  HandleWatcher(const HandleWatcher&) = delete;
  HandleWatcher& operator=(const HandleWatcher&) = delete;
  // Stops watching.
  ~HandleWatcher();

  // Watches `object` for the current sequence, replacing any earlier watch:
  // each signal calls `delegate->OnObjectSignaled(object)` there, until
  // stopped. The wait consumes the signal of an automatic-reset event; an
  // object that stays signalled calls back each time the sequence gets round
  // to it. False, with the system's error as the last error, when the wait
  // cannot be registered; nothing is watched then.
  bool StartWatching(const char* location, HANDLE object, Delegate* delegate);

  // Returns once no wait on the object is pending or running and no call
  // will follow, so the caller may close the handle at once. It waits only
  // for the system's wait thread to let go, never for the object. Also from
  // inside OnObjectSignaled, where it keeps the watch from being armed again.
  void StopWatching();

  bool IsWatching() const { return object_ != nullptr; }
  HANDLE GetWatchedObject() const { return object_; }

 private:
  struct WaitContext;

  static void CALLBACK OnWaitDone(void* context, BOOLEAN timed_out);
  // Registers the wait for the current watch.
  bool Arm();
  // Unregisters it, waiting for its callback to finish.
  void Disarm();
  void OnSignaled(uint64_t generation);

  HANDLE object_ = nullptr;
  Delegate* delegate_ = nullptr;
  const char* location_ = "";
  std::shared_ptr<SequencedTaskRunner> task_runner_;
  // Tells a posted call whether it belongs to the watch in force.
  uint64_t generation_ = 0;
  HANDLE wait_ = nullptr;
  std::unique_ptr<WaitContext> wait_context_;
  WeakRefFactory<HandleWatcher> weak_factory_{this};
};

}  // namespace kit

#endif  // KIT_TASK_HANDLE_WATCHER_WIN_H_
