#ifndef INSTALLER_SETUP_APP_RUNTIME_SATURATING_REF_COUNT_H_
#define INSTALLER_SETUP_APP_RUNTIME_SATURATING_REF_COUNT_H_

// The reference count of a COM object that other threads share.

#include <atomic>
#include <cstdint>
#include <limits>

namespace installer {

// Starts at one. A count that reaches the largest 32-bit value stays there
// for good: past it, a wrapped count would free the object while it is in
// use, and a stuck one only keeps it alive.
class SaturatingRefCount {
 public:
  static constexpr int32_t kSaturated = std::numeric_limits<int32_t>::max();

  explicit SaturatingRefCount(int32_t initial = 1) : count_(initial) {}
  SaturatingRefCount(const SaturatingRefCount&) = delete;
  SaturatingRefCount& operator=(const SaturatingRefCount&) = delete;

  // Each returns the count it left.
  int32_t Increment() { return Step(+1); }
  int32_t Decrement() { return Step(-1); }

 private:
  int32_t Step(int32_t step) {
    int32_t count = count_.load(std::memory_order_relaxed);
    for (;;) {
      if (count == kSaturated) return count;
      if (count_.compare_exchange_weak(count, count + step,
                                       std::memory_order_acq_rel,
                                       std::memory_order_relaxed)) {
        return count + step;
      }
    }
  }

  std::atomic<int32_t> count_;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_APP_RUNTIME_SATURATING_REF_COUNT_H_
