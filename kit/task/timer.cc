#include "kit/task/timer.h"

#include <utility>

#include "kit/logging.h"

namespace kit {

TimerBase::TimerBase() = default;

TimerBase::~TimerBase() = default;

void TimerBase::Stop() {
  CHECK(!task_runner_ || task_runner_->RunsTasksInCurrentSequence())
      << "A timer is stopped on the sequence it runs on.";
  running_ = false;
  ++generation_;
  ReleaseTask();
}

void TimerBase::Schedule(const char* location, TimeDelta delay) {
  std::shared_ptr<SequencedTaskRunner> current =
      SequencedTaskRunner::GetCurrentDefault();
  CHECK(current) << "Timer \"" << location << "\" started without a sequence.";
  CHECK(!task_runner_ || task_runner_ == current)
      << "Timer \"" << location << "\" started on a second sequence.";
  task_runner_ = std::move(current);
  running_ = true;
  task_runner_->PostDelayedTask(
      location,
      BindWeak(&TimerBase::OnDue, weak_factory_.GetWeakRef(), ++generation_),
      delay);
}

void TimerBase::OnDue(uint64_t generation) {
  if (generation != generation_) return;
  Fire();
}

OneShotTimer::~OneShotTimer() = default;

void OneShotTimer::Start(const char* location, TimeDelta delay,
                         OnceClosure task) {
  task_ = std::move(task);
  Schedule(location, delay);
}

void OneShotTimer::Fire() {
  running_ = false;
  // Moved out first: the task may start this timer again, or destroy it.
  OnceClosure task = std::move(task_);
  std::move(task).Run();
}

void OneShotTimer::ReleaseTask() { task_.Reset(); }

RepeatingTimer::~RepeatingTimer() = default;

void RepeatingTimer::Start(const char* location, TimeDelta delay,
                           std::function<void()> task) {
  location_ = location;
  delay_ = delay;
  task_ = std::move(task);
  Schedule(location, delay);
}

void RepeatingTimer::Fire() {
  Schedule(location_, delay_);
  // A copy: the task may stop, restart or destroy this timer.
  std::function<void()> task = task_;
  task();
}

void RepeatingTimer::ReleaseTask() { task_ = nullptr; }

}  // namespace kit
