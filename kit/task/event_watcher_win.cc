#include "kit/task/event_watcher.h"

#include <utility>

namespace kit {

EventWatcher::EventWatcher() = default;

EventWatcher::~EventWatcher() = default;

bool EventWatcher::StartWatching(const char* location, WaitableEvent* event,
                                 EventCallback callback) {
  StopWatching();
  if (!handle_watcher_.StartWatching(location, event->handle(), this)) {
    return false;
  }
  event_ = event;
  callback_ = std::move(callback);
  return true;
}

void EventWatcher::StopWatching() {
  handle_watcher_.StopWatching();
  event_ = nullptr;
  callback_.Reset();
}

void EventWatcher::OnObjectSignaled(HANDLE object) {
  handle_watcher_.StopWatching();
  WaitableEvent* const event = std::exchange(event_, nullptr);
  // Moved out first: the callback may arm this watcher again, or destroy it.
  EventCallback callback = std::move(callback_);
  std::move(callback).Run(event);
}

}  // namespace kit
