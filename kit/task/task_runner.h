#ifndef KIT_TASK_TASK_RUNNER_H_
#define KIT_TASK_TASK_RUNNER_H_

// Where tasks are posted: task runners, and the sequence whose tasks the
// current thread runs.

#include <memory>
#include <type_traits>
#include <utility>

#include "kit/logging.h"
#include "kit/once_callback.h"
#include "kit/task/tick_clock.h"

namespace kit {

using OnceClosure = OnceCallback<void()>;

// Takes tasks for a thread or a pool to run. `location` names the code that
// posts (a string literal). Posting returns false when the tasks can no
// longer run (what ran them is gone); the task is then destroyed on the
// posting thread.
class TaskRunner {
 public:
  virtual ~TaskRunner() = default;

  virtual bool PostTask(const char* location, OnceClosure task) = 0;

  // Runs `task` where this runner runs tasks, then `reply` on the sequence of
  // the caller, which must have one (SequencedTaskRunner::GetCurrentDefault).
  // A task that returns a value hands it to the reply. A reply whose sequence
  // is gone by then is dropped on the thread that ran the task.
  template <typename Task, typename Reply>
  bool PostTaskWithReply(const char* location, Task&& task, Reply&& reply);
};

// Runs its tasks one at a time: in the order they are due, and in posting
// order among tasks due at the same time.
class SequencedTaskRunner : public TaskRunner {
 public:
  // `delay` counts from now on the sequence's clock; zero or less posts a
  // task that is due at once.
  virtual bool PostDelayedTask(const char* location, OnceClosure task,
                               TimeDelta delay) = 0;
  virtual bool RunsTasksInCurrentSequence() const = 0;

  // The runner of the sequence the current thread runs (the thread's task
  // executor), or null.
  static std::shared_ptr<SequencedTaskRunner> GetCurrentDefault();

  // Makes `runner` the current thread's default while the scope lives; task
  // executors hold one.
  class ScopedCurrentDefault {
   public:
    explicit ScopedCurrentDefault(std::shared_ptr<SequencedTaskRunner> runner);
    ScopedCurrentDefault(const ScopedCurrentDefault&) = delete;
    ScopedCurrentDefault& operator=(const ScopedCurrentDefault&) = delete;
    ~ScopedCurrentDefault();

   private:
    std::shared_ptr<SequencedTaskRunner> runner_;
    const std::shared_ptr<SequencedTaskRunner>* previous_;
  };
};

namespace internal {

template <typename Task>
struct TaskResult {
  using Type = std::invoke_result_t<std::decay_t<Task>&>;
};
template <typename R>
struct TaskResult<OnceCallback<R()>> {
  using Type = R;
};

}  // namespace internal

template <typename Task, typename Reply>
bool TaskRunner::PostTaskWithReply(const char* location, Task&& task,
                                   Reply&& reply) {
  using Result = typename internal::TaskResult<std::decay_t<Task>>::Type;
  std::shared_ptr<SequencedTaskRunner> origin =
      SequencedTaskRunner::GetCurrentDefault();
  CHECK(origin) << "\"" << location
                << "\" wants a reply on a thread without a sequence.";
  OnceCallback<Result()> work(std::forward<Task>(task));
  if constexpr (std::is_void_v<Result>) {
    return PostTask(
        location, [location, origin = std::move(origin), work = std::move(work),
                   reply = OnceClosure(std::forward<Reply>(reply))]() mutable {
          std::move(work).Run();
          origin->PostTask(location, std::move(reply));
        });
  } else {
    return PostTask(location, [location, origin = std::move(origin),
                               work = std::move(work),
                               reply = OnceCallback<void(Result)>(
                                   std::forward<Reply>(reply))]() mutable {
      origin->PostTask(location, [reply = std::move(reply),
                                  result = std::move(work).Run()]() mutable {
        std::move(reply).Run(std::move(result));
      });
    });
  }
}

}  // namespace kit

#endif  // KIT_TASK_TASK_RUNNER_H_
