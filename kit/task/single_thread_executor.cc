#include "kit/task/single_thread_executor.h"

#include <utility>
#include <vector>

#include "kit/logging.h"
#include "kit/task/run_loop.h"

namespace kit {
namespace {

// Window messages get a look-in after this many tasks.
constexpr int kTasksPerDoWork = 64;

thread_local SingleThreadExecutor* t_current_executor = nullptr;

}  // namespace

SingleThreadExecutor::SingleThreadExecutor(MessagePumpType type)
    : SingleThreadExecutor(std::make_shared<TaskQueue>(DefaultTickClock()),
                           CreateMessagePump(type)) {}

SingleThreadExecutor::SingleThreadExecutor(std::shared_ptr<TaskQueue> queue,
                                           std::unique_ptr<MessagePump> pump)
    : queue_(std::move(queue)),
      pump_(std::move(pump)),
      task_runner_(queue_->CreateTaskRunner()),
      current_default_(task_runner_),
      previous_(std::exchange(t_current_executor, this)) {
  CHECK(!previous_) << "A thread has one task executor at a time.";
  queue_->BindToCurrentThread(pump_.get());
}

SingleThreadExecutor::~SingleThreadExecutor() {
  CHECK(t_current_executor == this)
      << "A task executor ends on the thread it was made on.";
  CHECK(!innermost_loop_) << "A task executor ends while a RunLoop runs.";
  std::vector<PendingTask> left = queue_->Close();
  left.clear();
  t_current_executor = previous_;
}

SingleThreadExecutor* SingleThreadExecutor::Current() {
  return t_current_executor;
}

void SingleThreadExecutor::Run(RunLoop* loop) {
  RunLoop* const outer = std::exchange(innermost_loop_, loop);
  pump_->Run(this);
  innermost_loop_ = outer;
}

MessagePump::Delegate::NextWork SingleThreadExecutor::DoWork() {
  for (int i = 0; i < kTasksPerDoWork && !ShouldQuit(); ++i) {
    std::optional<PendingTask> task = queue_->TakeReadyTask();
    if (!task) break;
    std::move(task->task).Run();
  }
  return queue_->PeekNextWork();
}

bool SingleThreadExecutor::ShouldQuit() {
  return innermost_loop_->quit_->requested.load(std::memory_order_acquire);
}

bool SingleThreadExecutor::OnIdle() { return innermost_loop_->quit_when_idle_; }

}  // namespace kit
