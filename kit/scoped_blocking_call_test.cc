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

TEST(ScopedBlockingCallTest, TheThreadsObserverSeesOnlyTheOutermostScope) {
  struct Counter : BlockingObserver {
    void BlockingStarted() override { ++started; }
    void BlockingEnded() override { ++ended; }
    int started = 0;
    int ended = 0;
  } counter;
  {
    ScopedBlockingObserver observe(&counter);
    ScopedBlockingCall outer("outer");
    { ScopedBlockingCall inner("inner"); }
    EXPECT_EQ(counter.started, 1);
    EXPECT_EQ(counter.ended, 0);
  }
  EXPECT_EQ(counter.ended, 1);
  ScopedBlockingCall unobserved("after");
  EXPECT_EQ(counter.started, 1);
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
