#include "kit/scoped_blocking_call.h"

#include <gtest/gtest.h>

#include <thread>

namespace kit {
namespace {

TEST(ScopedBlockingCallTest, AnUnmarkedThreadMayBlockAndScopesNest) {
  EXPECT_TRUE(IsBlockingAllowed());
  ScopedBlockingCall outer("outer");
  ScopedBlockingCall inner("inner");
  EXPECT_TRUE(IsBlockingAllowed());
}

TEST(ScopedBlockingCallTest, TheMarkHoldsForItsScopeAndOnlyOnItsThread) {
  {
    ScopedDisallowBlocking no_blocking;
    EXPECT_FALSE(IsBlockingAllowed());
    {
      ScopedDisallowBlocking nested;
      EXPECT_FALSE(IsBlockingAllowed());
    }
    EXPECT_FALSE(IsBlockingAllowed());
    bool other_thread_may_block = false;
    std::thread([&] { other_thread_may_block = IsBlockingAllowed(); }).join();
    EXPECT_TRUE(other_thread_may_block);
  }
  EXPECT_TRUE(IsBlockingAllowed());
}

TEST(ScopedBlockingCallDeathTest, BlockingOnAMarkedThreadEndsTheProcess) {
  EXPECT_DEATH(
      {
        ScopedDisallowBlocking no_blocking;
        ScopedBlockingCall blocking("PathProvider");
      },
      "Blocking call \"PathProvider\" on a thread that must not block");
}

}  // namespace
}  // namespace kit
