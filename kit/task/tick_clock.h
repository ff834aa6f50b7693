#ifndef KIT_TASK_TICK_CLOCK_H_
#define KIT_TASK_TICK_CLOCK_H_

// The monotonic time by which task loops schedule delayed work, and the seam
// through which tests move it.

#include <chrono>

namespace kit {

using TimeTicks = std::chrono::steady_clock::time_point;
using TimeDelta = std::chrono::steady_clock::duration;

class TickClock {
 public:
  virtual ~TickClock() = default;
  // Any thread.
  virtual TimeTicks NowTicks() const = 0;
};

// The system's monotonic clock; lives for the process.
const TickClock* DefaultTickClock();

}  // namespace kit

#endif  // KIT_TASK_TICK_CLOCK_H_
