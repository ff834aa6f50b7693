#ifndef KIT_TASK_TASK_QUEUE_H_
#define KIT_TASK_TASK_QUEUE_H_

// The queue behind one sequence: tasks posted from any thread, handed in due
// order to the one thread that runs them.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "kit/task/message_pump.h"
#include "kit/task/task_runner.h"
#include "kit/task/tick_clock.h"

namespace kit {

struct PendingTask {
  OnceClosure task;
  bool delayed = false;
  TimeTicks run_time;  // When `delayed`.
  uint64_t sequence_number = 0;
};

// Posting takes a short lock. The thread that runs the tasks is woken through
// its pump once per turn of the queue from empty to non-empty, not once per
// task: under Wine every wake-up message is a round trip to the wine server.
// The turn is counted from the last time that thread found nothing waiting.
class TaskQueue : public std::enable_shared_from_this<TaskQueue> {
 public:
  explicit TaskQueue(const TickClock* clock);
  TaskQueue(const TaskQueue&) = delete;
  TaskQueue& operator=(const TaskQueue&) = delete;
  ~TaskQueue();

  const TickClock* clock() const { return clock_; }

  // Any thread. False once the queue is closed.
  bool Push(const char* location, OnceClosure task, TimeDelta delay);

  // A runner whose tasks come here.
  std::shared_ptr<SequencedTaskRunner> CreateTaskRunner();

  // Whether the current thread runs this queue's tasks.
  bool RunsTasksOnCurrentThread() const;

  // The rest is for the thread that runs the tasks.

  // Binds the queue to the current thread and wakes `pump` from now on.
  void BindToCurrentThread(MessagePump* pump);
  // Unbinds, refuses every later task and returns the tasks still waiting,
  // for the caller to destroy outside the lock (their captures may post).
  std::vector<PendingTask> Close();

  // The next task that is due, or none.
  std::optional<PendingTask> TakeReadyTask();
  // What is waiting. When nothing is ready, the next post wakes the pump.
  MessagePump::Delegate::NextWork PeekNextWork();

 private:
  // Moves what was posted since the last call into `ready_` and `delayed_`;
  // when nothing was, the next post wakes the pump.
  void ReloadIncoming();
  // Moves the delayed tasks that are due into `ready_`, earliest first.
  void PromoteDueDelayedTasks();

  const TickClock* const clock_;

  mutable std::mutex mutex_;
  std::vector<PendingTask> incoming_;  // Guarded by mutex_, like the next four.
  MessagePump* pump_ = nullptr;
  bool wake_pending_ = false;
  bool closed_ = false;
  uint64_t next_sequence_number_ = 0;

  // The running thread's own.
  std::deque<PendingTask> ready_;
  std::vector<PendingTask> delayed_;  // A heap, earliest on top.
  std::vector<PendingTask> reload_buffer_;
};

}  // namespace kit

#endif  // KIT_TASK_TASK_QUEUE_H_
