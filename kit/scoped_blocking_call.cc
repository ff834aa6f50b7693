#include "kit/scoped_blocking_call.h"

#include "kit/logging.h"

namespace kit {
namespace {

thread_local bool t_blocking_disallowed = false;

}  // namespace

ScopedBlockingCall::ScopedBlockingCall(const char* location) {
  CHECK(!t_blocking_disallowed) << "Blocking call \"" << location
                                << "\" on a thread that must not block.";
}

ScopedBlockingCall::~ScopedBlockingCall() = default;

ScopedDisallowBlocking::ScopedDisallowBlocking()
    : was_disallowed_(t_blocking_disallowed) {
  t_blocking_disallowed = true;
}

ScopedDisallowBlocking::~ScopedDisallowBlocking() {
  t_blocking_disallowed = was_disallowed_;
}

bool IsBlockingAllowed() { return !t_blocking_disallowed; }

}  // namespace kit
