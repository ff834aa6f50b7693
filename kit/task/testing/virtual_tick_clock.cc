#include "kit/task/testing/virtual_tick_clock.h"

namespace kit::test_support {

TimeTicks VirtualTickClock::NowTicks() const {
  return TimeTicks(TimeDelta(since_epoch_.load(std::memory_order_acquire)));
}

void VirtualTickClock::Advance(TimeDelta delta) {
  AdvanceTo(NowTicks() + delta);
}

void VirtualTickClock::AdvanceTo(TimeTicks when) {
  const TimeDelta::rep target = when.time_since_epoch().count();
  TimeDelta::rep current = since_epoch_.load(std::memory_order_acquire);
  while (current < target && !since_epoch_.compare_exchange_weak(
                                 current, target, std::memory_order_acq_rel)) {
  }
}

}  // namespace kit::test_support
