#ifndef KIT_TASK_TESTING_VIRTUAL_TIME_TASK_ENVIRONMENT_H_
#define KIT_TASK_TESTING_VIRTUAL_TIME_TASK_ENVIRONMENT_H_

// A task executor for tests whose clock moves only when the test says so:
// rules of 3, 10 or 30 seconds are tested in milliseconds.

#include <memory>

#include "kit/task/single_thread_executor.h"
#include "kit/task/task_runner.h"
#include "kit/task/testing/virtual_tick_clock.h"

namespace kit::test_support {

// Binds a task executor to the test's thread, as a MainThreadExecutor would,
// but on a virtual clock (without the must-not-block mark, so that the test
// itself may wait). Timers and delayed tasks of code under test run when
// FastForwardBy reaches their time, in the order real time would run them.
// A RunLoop run meanwhile does not move the clock.
class VirtualTimeTaskEnvironment {
 public:
  VirtualTimeTaskEnvironment();
  VirtualTimeTaskEnvironment(const VirtualTimeTaskEnvironment&) = delete;
  VirtualTimeTaskEnvironment& operator=(const VirtualTimeTaskEnvironment&) =
      delete;
  ~VirtualTimeTaskEnvironment();

  const std::shared_ptr<SequencedTaskRunner>& task_runner() const {
    return executor_.task_runner();
  }
  TimeTicks NowTicks() const { return clock_.NowTicks(); }

  // Runs what is due now; then, as long as a delayed task falls due within
  // `delta`, moves the clock to it and runs what is due then. Ends with the
  // clock `delta` later than it began.
  void FastForwardBy(TimeDelta delta);
  // Runs what is due now, without moving the clock.
  void RunUntilIdle();

 private:
  class Pump;

  VirtualTickClock clock_;
  Pump* pump_;  // Owned by executor_.
  SingleThreadExecutor executor_;
};

}  // namespace kit::test_support

#endif  // KIT_TASK_TESTING_VIRTUAL_TIME_TASK_ENVIRONMENT_H_
