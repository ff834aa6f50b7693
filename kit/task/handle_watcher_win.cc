#include "kit/task/handle_watcher_win.h"

#include <utility>

#include "kit/logging.h"

namespace kit {

// What the system's wait thread needs to reach the owner's sequence.
struct HandleWatcher::WaitContext {
  std::shared_ptr<SequencedTaskRunner> task_runner;
  WeakRef<HandleWatcher> watcher;
  uint64_t generation;
  const char* location;
};

HandleWatcher::HandleWatcher() = default;

HandleWatcher::~HandleWatcher() { StopWatching(); }

bool HandleWatcher::StartWatching(const char* location, HANDLE object,
                                  Delegate* delegate) {
  StopWatching();
  task_runner_ = SequencedTaskRunner::GetCurrentDefault();
  CHECK(task_runner_) << "\"" << location
                      << "\" watches a handle without a sequence.";
  object_ = object;
  delegate_ = delegate;
  location_ = location;
  if (Arm()) return true;
  const DWORD error = ::GetLastError();
  StopWatching();
  ::SetLastError(error);
  return false;
}

void HandleWatcher::StopWatching() {
  ++generation_;
  Disarm();
  object_ = nullptr;
  delegate_ = nullptr;
}

bool HandleWatcher::Arm() {
  wait_context_ = std::make_unique<WaitContext>(WaitContext{
      task_runner_, weak_factory_.GetWeakRef(), generation_, location_});
  // The callback only posts a task, so it may run on the wait thread itself.
  if (::RegisterWaitForSingleObject(
          &wait_, object_, &HandleWatcher::OnWaitDone, wait_context_.get(),
          INFINITE, WT_EXECUTEONLYONCE | WT_EXECUTEINWAITTHREAD)) {
    return true;
  }
  wait_ = nullptr;
  wait_context_.reset();
  return false;
}

void HandleWatcher::Disarm() {
  if (!wait_) return;
  // INVALID_HANDLE_VALUE: returns only after a callback under way is done.
  ::UnregisterWaitEx(std::exchange(wait_, nullptr), INVALID_HANDLE_VALUE);
  wait_context_.reset();
}

void CALLBACK HandleWatcher::OnWaitDone(void* context, BOOLEAN timed_out) {
  const auto* wait = static_cast<const WaitContext*>(context);
  wait->task_runner->PostTask(
      wait->location,
      BindWeak(&HandleWatcher::OnSignaled, wait->watcher, wait->generation));
}

void HandleWatcher::OnSignaled(uint64_t generation) {
  if (generation != generation_) return;
  Disarm();
  WeakRef<HandleWatcher> self = weak_factory_.GetWeakRef();
  delegate_->OnObjectSignaled(object_);
  // The delegate may have stopped or replaced the watch, or destroyed this.
  if (!self || generation != generation_) return;
  if (!Arm()) {
    PLOG(ERROR) << "RegisterWaitForSingleObject for \"" << location_ << "\"";
    StopWatching();
  }
}

}  // namespace kit
