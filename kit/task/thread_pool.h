#ifndef KIT_TASK_THREAD_POOL_H_
#define KIT_TASK_THREAD_POOL_H_

// Worker threads for tasks that may block (waits on the system, the disk,
// other processes), so that task loops never have to.

#include <memory>

#include "kit/task/task_runner.h"

namespace kit {

// At most `max_running_tasks` tasks run at once, not counting workers inside
// a ScopedBlockingCall: while a task declares that it blocks, another worker
// takes its place, so waiting tasks (even alertable waits that last as long
// as a subscription) never starve the others. Workers start when needed;
// those started in place of blocked ones end when they find nothing to do.
class ThreadPool {
 public:
  explicit ThreadPool(int max_running_tasks);
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;
  // Tasks not yet started are destroyed; running ones are waited for, so
  // none may wait for something that only comes later.
  ~ThreadPool();

  // The process's pool, made on first use (one running task per processor,
  // at least two) and never destroyed: its workers may be waiting when the
  // process ends.
  static ThreadPool& GetInstance();

  // A runner whose tasks run on this pool, in parallel and in no set order.
  std::shared_ptr<TaskRunner> CreateTaskRunner();

 private:
  class Core;
  class Runner;

  const std::shared_ptr<Core> core_;
};

}  // namespace kit

#endif  // KIT_TASK_THREAD_POOL_H_
