#include "installer/setup/app_runtime/saturating_ref_count.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace installer {
namespace {

TEST(SaturatingRefCountTest, CountsFromOneAndStopsAtTheLargestValueForGood) {
  SaturatingRefCount count;
  EXPECT_EQ(count.Increment(), 2);
  EXPECT_EQ(count.Decrement(), 1);
  EXPECT_EQ(count.Decrement(), 0);

  SaturatingRefCount nearly_full(SaturatingRefCount::kSaturated - 1);
  EXPECT_EQ(nearly_full.Increment(), SaturatingRefCount::kSaturated);
  EXPECT_EQ(nearly_full.Increment(), SaturatingRefCount::kSaturated);
  EXPECT_EQ(nearly_full.Decrement(), SaturatingRefCount::kSaturated);
}

TEST(SaturatingRefCountTest, ThreadsThatTakeAndDropReferencesLoseNone) {
  SaturatingRefCount count;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) count.Increment();
      for (int i = 0; i < 9999; ++i) count.Decrement();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(count.Decrement(), 4);
}

}  // namespace
}  // namespace installer
