#include "kit/task/task_queue.h"

#include <algorithm>
#include <utility>

#include "kit/logging.h"

namespace kit {
namespace {

thread_local const TaskQueue* t_bound_queue = nullptr;

// Heap order: the earliest run time on top, ties by posting order.
bool RunsLater(const PendingTask& a, const PendingTask& b) {
  if (a.run_time != b.run_time) return a.run_time > b.run_time;
  return a.sequence_number > b.sequence_number;
}

class QueueTaskRunner final : public SequencedTaskRunner {
 public:
  explicit QueueTaskRunner(std::shared_ptr<TaskQueue> queue)
      : queue_(std::move(queue)) {}

  bool PostTask(const char* location, OnceClosure task) override {
    return queue_->Push(location, std::move(task), TimeDelta::zero());
  }
  bool PostDelayedTask(const char* location, OnceClosure task,
                       TimeDelta delay) override {
    return queue_->Push(location, std::move(task), delay);
  }
  bool RunsTasksInCurrentSequence() const override {
    return queue_->RunsTasksOnCurrentThread();
  }

 private:
  const std::shared_ptr<TaskQueue> queue_;
};

}  // namespace

TaskQueue::TaskQueue(const TickClock* clock) : clock_(clock) {}

TaskQueue::~TaskQueue() = default;

bool TaskQueue::Push(const char* location, OnceClosure task, TimeDelta delay) {
  PendingTask pending{std::move(task)};
  if (delay > TimeDelta::zero()) {
    pending.delayed = true;
    pending.run_time = clock_->NowTicks() + delay;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!closed_) {
      pending.sequence_number = next_sequence_number_++;
      incoming_.push_back(std::move(pending));
      if (!wake_pending_ && pump_) {
        wake_pending_ = true;
        // Under the lock, so that the pump cannot be gone when it is told.
        pump_->ScheduleWork();
      }
      return true;
    }
  }
  // The task goes with `pending`, outside the lock.
  VLOG(1) << "Task \"" << location << "\" dropped: its sequence has ended.";
  return false;
}

std::shared_ptr<SequencedTaskRunner> TaskQueue::CreateTaskRunner() {
  return std::make_shared<QueueTaskRunner>(shared_from_this());
}

bool TaskQueue::RunsTasksOnCurrentThread() const {
  return t_bound_queue == this;
}

void TaskQueue::BindToCurrentThread(MessagePump* pump) {
  CHECK(!t_bound_queue) << "A thread runs one task queue at a time.";
  t_bound_queue = this;
  std::lock_guard<std::mutex> lock(mutex_);
  pump_ = pump;
  // A post made before the pump was there woke nobody.
  wake_pending_ = false;
}

std::vector<PendingTask> TaskQueue::Close() {
  CHECK(t_bound_queue == this);
  t_bound_queue = nullptr;
  std::vector<PendingTask> left;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    pump_ = nullptr;
    left.swap(incoming_);
  }
  for (PendingTask& task : ready_) left.push_back(std::move(task));
  for (PendingTask& task : delayed_) left.push_back(std::move(task));
  ready_.clear();
  delayed_.clear();
  return left;
}

void TaskQueue::ReloadIncoming() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (incoming_.empty()) {
      wake_pending_ = false;
      return;
    }
    reload_buffer_.swap(incoming_);
  }
  for (PendingTask& task : reload_buffer_) {
    if (task.delayed) {
      delayed_.push_back(std::move(task));
      std::push_heap(delayed_.begin(), delayed_.end(), RunsLater);
    } else {
      ready_.push_back(std::move(task));
    }
  }
  reload_buffer_.clear();
}

void TaskQueue::PromoteDueDelayedTasks() {
  if (delayed_.empty()) return;
  const TimeTicks now = clock_->NowTicks();
  while (!delayed_.empty() && delayed_.front().run_time <= now) {
    std::pop_heap(delayed_.begin(), delayed_.end(), RunsLater);
    ready_.push_back(std::move(delayed_.back()));
    delayed_.pop_back();
  }
}

std::optional<PendingTask> TaskQueue::TakeReadyTask() {
  if (ready_.empty()) ReloadIncoming();
  PromoteDueDelayedTasks();
  if (ready_.empty()) return std::nullopt;
  PendingTask task = std::move(ready_.front());
  ready_.pop_front();
  return task;
}

MessagePump::Delegate::NextWork TaskQueue::PeekNextWork() {
  if (ready_.empty()) ReloadIncoming();
  PromoteDueDelayedTasks();
  MessagePump::Delegate::NextWork next;
  next.has_ready_task = !ready_.empty();
  if (!delayed_.empty()) next.delayed_run_time = delayed_.front().run_time;
  return next;
}

}  // namespace kit
