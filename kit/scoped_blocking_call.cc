#include "kit/scoped_blocking_call.h"

#include <utility>

#include "kit/logging.h"

namespace kit {
namespace {

// Plain data, so that the thread-local needs no destructor.
struct ThreadBlockingState {
  bool disallowed = false;
  int depth = 0;
  BlockingObserver* observer = nullptr;
};

thread_local ThreadBlockingState t_blocking;

}  // namespace

ScopedBlockingCall::ScopedBlockingCall(const char* location) {
  ThreadBlockingState& state = t_blocking;
  CHECK(!state.disallowed) << "Blocking call \"" << location
                           << "\" on a thread that must not block.";
  if (state.depth++ == 0 && state.observer) state.observer->BlockingStarted();
}

ScopedBlockingCall::~ScopedBlockingCall() {
  ThreadBlockingState& state = t_blocking;
  if (--state.depth == 0 && state.observer) state.observer->BlockingEnded();
}

ScopedDisallowBlocking::ScopedDisallowBlocking()
    : was_disallowed_(std::exchange(t_blocking.disallowed, true)) {}

ScopedDisallowBlocking::~ScopedDisallowBlocking() {
  t_blocking.disallowed = was_disallowed_;
}

bool IsBlockingAllowed() { return !t_blocking.disallowed; }

ScopedBlockingObserver::ScopedBlockingObserver(BlockingObserver* observer)
    : previous_(std::exchange(t_blocking.observer, observer)) {}

ScopedBlockingObserver::~ScopedBlockingObserver() {
  t_blocking.observer = previous_;
}

}  // namespace kit
