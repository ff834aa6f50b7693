#ifndef KIT_TASK_TESTING_VIRTUAL_TICK_CLOCK_H_
#define KIT_TASK_TESTING_VIRTUAL_TICK_CLOCK_H_

// A clock for tests that stands still until the test moves it.

#include <atomic>

#include "kit/task/tick_clock.h"

namespace kit::test_support {

// Starts at a fixed point and only ever moves forward. Any thread may read it.
class VirtualTickClock final : public TickClock {
 public:
  VirtualTickClock() = default;

  TimeTicks NowTicks() const override;
  void Advance(TimeDelta delta);
  // Moves to `when` unless that lies in the past.
  void AdvanceTo(TimeTicks when);

 private:
  // Far enough from the clock's epoch that no time computed by a test
  // reaches it.
  std::atomic<TimeDelta::rep> since_epoch_{
      std::chrono::duration_cast<TimeDelta>(std::chrono::hours(24)).count()};
};

}  // namespace kit::test_support

#endif  // KIT_TASK_TESTING_VIRTUAL_TICK_CLOCK_H_
