#include "installer/setup/new_version/dump_sampling.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

using install_modes::Channel;

TEST(DumpSamplingTest, EachChannelHasItsShareOfDumps) {
  struct {
    Channel channel;
    double probability;
  } const kCases[] = {
      {Channel::CANARY, 0.1},  {Channel::DEV, 0.05},
      {Channel::BETA, 0.03},   {Channel::STABLE, 0.00005},
      {Channel::UNKNOWN, 0.0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(DumpSamplingProbability(c.channel), c.probability)
        << static_cast<int>(c.channel);
  }
}

TEST(DumpSamplingTest, TheDrawStaysInItsRangeAndCanBeFixed) {
  for (int i = 0; i < 100; ++i) {
    const double value = UniformRandom();
    EXPECT_GE(value, 0.0);
    EXPECT_LT(value, 1.0);
  }
  {
    ScopedUniformRandomOverride fixed(0.05);
    EXPECT_EQ(UniformRandom(), 0.05);
    {
      ScopedUniformRandomOverride inner(0.5);
      EXPECT_EQ(UniformRandom(), 0.5);
    }
    EXPECT_EQ(UniformRandom(), 0.05);
  }
}

}  // namespace
}  // namespace installer
