#ifndef KIT_TASK_TIMER_H_
#define KIT_TASK_TIMER_H_

// Timers that run a task on their sequence after a delay, once or repeatedly.

#include <cstdint>
#include <functional>
#include <memory>

#include "kit/task/task_runner.h"
#include "kit/task/tick_clock.h"
#include "kit/task/weak_ref.h"

namespace kit {

// What both timers share: the sequence they were started on, and a count of
// starts and stops that tells a due task whether it is still wanted. A timer
// is used on one sequence; destroying it stops it.
class TimerBase {
 public:
  TimerBase(const TimerBase&) = delete;
  TimerBase& operator=(const TimerBase&) = delete;

  bool IsRunning() const { return running_; }
  // The task will not run, and is released.
  void Stop();

 protected:
  TimerBase();
  ~TimerBase();

  // Starts the delay anew on the current sequence; a task scheduled before
  // is forgotten.
  void Schedule(const char* location, TimeDelta delay);
  // The scheduled time has come.
  virtual void Fire() = 0;
  virtual void ReleaseTask() = 0;

  bool running_ = false;

 private:
  void OnDue(uint64_t generation);

  std::shared_ptr<SequencedTaskRunner> task_runner_;
  uint64_t generation_ = 0;
  WeakRefFactory<TimerBase> weak_factory_{this};
};

// Runs its task once, `delay` after the last Start.
class OneShotTimer final : public TimerBase {
 public:
  OneShotTimer() = default;
  ~OneShotTimer();

  // Starts, or starts again with a new task and delay.
  void Start(const char* location, TimeDelta delay, OnceClosure task);

 private:
  void Fire() override;
  void ReleaseTask() override;

  OnceClosure task_;
};

// Runs its task every `delay`, the first time `delay` after Start, until
// stopped. The next delay starts when the task is due, before it runs, so the
// task may stop the timer or destroy it.
class RepeatingTimer final : public TimerBase {
 public:
  RepeatingTimer() = default;
  ~RepeatingTimer();

  void Start(const char* location, TimeDelta delay, std::function<void()> task);

 private:
  void Fire() override;
  void ReleaseTask() override;

  const char* location_ = "";
  TimeDelta delay_{};
  std::function<void()> task_;
};

}  // namespace kit

#endif  // KIT_TASK_TIMER_H_
