#ifndef KIT_TASK_MAIN_THREAD_EXECUTOR_H_
#define KIT_TASK_MAIN_THREAD_EXECUTOR_H_

// The task executor of a thread whose stalls users or the service control
// manager would see: a service's or the status tray's main thread.

#include "kit/scoped_blocking_call.h"
#include "kit/task/single_thread_executor.h"

namespace kit {

// A SingleThreadExecutor whose thread carries the must-not-block mark while
// it lives: blocking work belongs on the thread pool.
class MainThreadExecutor : public SingleThreadExecutor {
 public:
  explicit MainThreadExecutor(MessagePumpType type = MessagePumpType::kDefault)
      : SingleThreadExecutor(type) {}

 private:
  ScopedDisallowBlocking no_blocking_;
};

}  // namespace kit

#endif  // KIT_TASK_MAIN_THREAD_EXECUTOR_H_
