#ifndef KIT_TASK_RUN_LOOP_H_
#define KIT_TASK_RUN_LOOP_H_

// Runs the current thread's tasks until told to stop.

#include <atomic>
#include <memory>

#include "kit/task/task_runner.h"

namespace kit {

class SingleThreadExecutor;

// Made and run on a thread with a task executor. Runs nest: a task may run a
// RunLoop of its own.
class RunLoop {
 public:
  RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;
  ~RunLoop();

  // Runs tasks (and, with a Windows-message pump, the thread's messages)
  // until a quit; returns at once when the quit came before. `location`
  // names the caller.
  void Run(const char* location);
  // Runs the tasks that are due, and those that become due meanwhile, and
  // returns when none is; it does not wait for delayed ones.
  void RunUntilIdle();

  // On the loop's thread: Run returns after the current task.
  void Quit();
  // Quits from any thread, also before Run and after the loop has gone.
  // Only the first quit of a loop counts; every later one does nothing.
  OnceClosure QuitClosure();

 private:
  friend class SingleThreadExecutor;

  struct QuitFlag {
    std::atomic<bool> requested{false};
  };

  SingleThreadExecutor* const executor_;
  const std::shared_ptr<QuitFlag> quit_ = std::make_shared<QuitFlag>();
  bool quit_when_idle_ = false;
};

}  // namespace kit

#endif  // KIT_TASK_RUN_LOOP_H_
