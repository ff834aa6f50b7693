#include "kit/task/tick_clock.h"

namespace kit {
namespace {

class SteadyTickClock final : public TickClock {
 public:
  TimeTicks NowTicks() const override {
    return std::chrono::steady_clock::now();
  }
};

}  // namespace

const TickClock* DefaultTickClock() {
  static const SteadyTickClock clock;
  return &clock;
}

}  // namespace kit
