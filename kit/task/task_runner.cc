#include "kit/task/task_runner.h"

namespace kit {
namespace {

// Points into the ScopedCurrentDefault in force, so that the thread-local
// needs no destructor.
thread_local const std::shared_ptr<SequencedTaskRunner>* t_current_default =
    nullptr;

}  // namespace

std::shared_ptr<SequencedTaskRunner> SequencedTaskRunner::GetCurrentDefault() {
  return t_current_default ? *t_current_default : nullptr;
}

SequencedTaskRunner::ScopedCurrentDefault::ScopedCurrentDefault(
    std::shared_ptr<SequencedTaskRunner> runner)
    : runner_(std::move(runner)), previous_(t_current_default) {
  t_current_default = &runner_;
}

SequencedTaskRunner::ScopedCurrentDefault::~ScopedCurrentDefault() {
  CHECK(t_current_default == &runner_)
      << "Current default runners must end in the reverse order.";
  t_current_default = previous_;
}

}  // namespace kit
