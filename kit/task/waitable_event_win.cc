#include "kit/task/waitable_event_win.h"

#include <algorithm>
#include <chrono>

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

bool WaitableEvent::TimedWait(TimeDelta timeout) {
  ScopedBlockingCall blocking("WaitableEvent::TimedWait");
  // Rounded up, so a wait never ends before its time; INFINITE itself is
  // left out, since a timed wait must end.
  const int64_t milliseconds = std::clamp<int64_t>(
      std::chrono::ceil<std::chrono::milliseconds>(timeout).count(), 0,
      INFINITE - 1);
  const DWORD result =
      ::WaitForSingleObject(handle_.get(), static_cast<DWORD>(milliseconds));
  if (result == WAIT_OBJECT_0) return true;
  if (result != WAIT_TIMEOUT) PLOG(FATAL) << "WaitForSingleObject " << result;
  return false;
}

}  // namespace kit
