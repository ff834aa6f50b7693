#include "kit/clock.h"

namespace kit {
namespace {

class SystemClock : public Clock {
 public:
  WallTime Now() const override { return std::chrono::system_clock::now(); }
};

}  // namespace

const Clock* DefaultClock() {
  static const SystemClock clock;
  return &clock;
}

}  // namespace kit
