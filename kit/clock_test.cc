#include "kit/clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kit {
namespace {

TEST(ClockTest, TheDefaultClockIsTheSystemsCalendarTime) {
  const WallTime before = std::chrono::system_clock::now();
  const WallTime now = DefaultClock()->Now();
  EXPECT_LE(before, now);
  EXPECT_LE(now, std::chrono::system_clock::now());
  EXPECT_EQ(DefaultClock(), DefaultClock());
}

}  // namespace
}  // namespace kit
