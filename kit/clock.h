#ifndef KIT_CLOCK_H_
#define KIT_CLOCK_H_

// Calendar time, and the seam through which tests move it. Time stamps that
// other processes compare (left in files) need the wall clock, not the task
// loops' monotonic ticks (kit/task/tick_clock.h).

#include <chrono>

namespace kit {

using WallTime = std::chrono::system_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  // Any thread.
  virtual WallTime Now() const = 0;
};

// The system's clock; lives for the process.
const Clock* DefaultClock();

}  // namespace kit

#endif  // KIT_CLOCK_H_
