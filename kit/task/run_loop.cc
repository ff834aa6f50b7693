#include "kit/task/run_loop.h"

#include "kit/logging.h"
#include "kit/task/single_thread_executor.h"

namespace kit {

RunLoop::RunLoop() : executor_(SingleThreadExecutor::Current()) {
  CHECK(executor_) << "A RunLoop needs a task executor on its thread.";
}

RunLoop::~RunLoop() = default;

void RunLoop::Run(const char* location) {
  CHECK(SingleThreadExecutor::Current() == executor_)
      << "RunLoop \"" << location << "\" runs on another thread.";
  executor_->Run(this);
}

void RunLoop::RunUntilIdle() {
  quit_when_idle_ = true;
  Run("RunLoop::RunUntilIdle");
}

void RunLoop::Quit() {
  CHECK(SingleThreadExecutor::Current() == executor_);
  quit_->requested.store(true, std::memory_order_release);
}

OnceClosure RunLoop::QuitClosure() {
  return [quit = quit_, runner = executor_->task_runner()] {
    if (quit->requested.exchange(true, std::memory_order_acq_rel)) return;
    // The loop may be waiting: a task wakes it.
    runner->PostTask("RunLoop::Quit", [] {});
  };
}

}  // namespace kit
