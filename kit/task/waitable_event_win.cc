#include "kit/task/waitable_event.h"

#include <algorithm>

#include "kit/logging.h"
#include "kit/scoped_blocking_call.h"

namespace kit {

WaitableEvent::WaitableEvent(ResetPolicy reset_policy,
                             InitialState initial_state)
    : handle_(::CreateEventW(nullptr, reset_policy == ResetPolicy::kManual,
                             initial_state == InitialState::kSignaled,
                             nullptr)) {
  if (!handle_.is_valid()) PLOG(FATAL) << "CreateEventW";
}

WaitableEvent::~WaitableEvent() = default;

void WaitableEvent::Signal() { ::SetEvent(handle_.get()); }

void WaitableEvent::Reset() { ::ResetEvent(handle_.get()); }

bool WaitableEvent::IsSignaled() {
  return ::WaitForSingleObject(handle_.get(), 0) == WAIT_OBJECT_0;
}

void WaitableEvent::Wait() {
  ScopedBlockingCall blocking("WaitableEvent::Wait");
  const DWORD result = ::WaitForSingleObject(handle_.get(), INFINITE);
  if (result != WAIT_OBJECT_0) PLOG(FATAL) << "WaitForSingleObject " << result;
}

void WaitableEvent::WaitAlertably() {
  ScopedBlockingCall blocking("WaitableEvent::WaitAlertably");
  for (;;) {
    const DWORD result = ::WaitForSingleObjectEx(handle_.get(), INFINITE, TRUE);
    if (result == WAIT_OBJECT_0) return;
    if (result != WAIT_IO_COMPLETION) {
      PLOG(FATAL) << "WaitForSingleObjectEx " << result;
    }
  }
}

bool WaitableEvent::TimedWait(std::chrono::milliseconds limit) {
  ScopedBlockingCall blocking("WaitableEvent::TimedWait");
  // INFINITE is a value of its own, so a longer limit waits one step less.
  const DWORD milliseconds =
      static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(
          limit.count(), 0, INFINITE - 1));
  const DWORD result = ::WaitForSingleObject(handle_.get(), milliseconds);
  if (result == WAIT_OBJECT_0) return true;
  if (result != WAIT_TIMEOUT) PLOG(FATAL) << "WaitForSingleObject " << result;
  return false;
}

}  // namespace kit
