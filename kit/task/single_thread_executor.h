#ifndef KIT_TASK_SINGLE_THREAD_EXECUTOR_H_
#define KIT_TASK_SINGLE_THREAD_EXECUTOR_H_

// Runs one sequence's tasks on the thread that creates it, through a message
// pump, while a RunLoop runs.

#include <memory>

#include "kit/task/message_pump.h"
#include "kit/task/task_queue.h"
#include "kit/task/task_runner.h"

namespace kit {

class RunLoop;

// Lives on one thread, which it binds for its life: its runner becomes the
// thread's default (SequencedTaskRunner::GetCurrentDefault). Tasks still
// waiting when it goes are destroyed, not run.
class SingleThreadExecutor : private MessagePump::Delegate {
 public:
  explicit SingleThreadExecutor(
      MessagePumpType type = MessagePumpType::kDefault);
  // Takes over `queue`, whose runner may have been handed out (and posted
  // to) before this thread was ready, and drives it with `pump`.
  SingleThreadExecutor(std::shared_ptr<TaskQueue> queue,
                       std::unique_ptr<MessagePump> pump);
  SingleThreadExecutor(const SingleThreadExecutor&) = delete;
  SingleThreadExecutor& operator=(const SingleThreadExecutor&) = delete;
  ~SingleThreadExecutor();

  const std::shared_ptr<SequencedTaskRunner>& task_runner() const {
    return task_runner_;
  }

  // The executor bound to the current thread, or null.
  static SingleThreadExecutor* Current();

 private:
  friend class RunLoop;

  // Runs `loop` inside whatever run is going on.
  void Run(RunLoop* loop);

  // MessagePump::Delegate:
  NextWork DoWork() override;
  bool ShouldQuit() override;
  bool OnIdle() override;

  const std::shared_ptr<TaskQueue> queue_;
  const std::unique_ptr<MessagePump> pump_;
  const std::shared_ptr<SequencedTaskRunner> task_runner_;
  const SequencedTaskRunner::ScopedCurrentDefault current_default_;
  SingleThreadExecutor* const previous_;
  RunLoop* innermost_loop_ = nullptr;
};

}  // namespace kit

#endif  // KIT_TASK_SINGLE_THREAD_EXECUTOR_H_
