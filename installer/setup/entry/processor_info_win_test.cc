#include <gtest/gtest.h>

#include "installer/setup/entry/processor_info.h"
#include "installer/setup/entry/testing/fake_processor_info.h"

namespace installer {
namespace {

TEST(ProcessorInfoTest, TheMachineRunningTheTestsHasSse3) {
  EXPECT_TRUE(GetProcessorInfo().HasSse3());
  EXPECT_TRUE(IsProcessorSupported());
}

TEST(ProcessorInfoTest, AProcessorWithoutSse3IsNotSupported) {
  test_support::FakeProcessorInfo old_processor(false);
  {
    ScopedProcessorInfoOverride override(&old_processor);
    EXPECT_FALSE(IsProcessorSupported());
  }
  EXPECT_EQ(old_processor.calls(), 1);
  EXPECT_TRUE(IsProcessorSupported());
}

}  // namespace
}  // namespace installer
