#include "varnick/mapped_range_registry.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/testing/scoped_log_capture.h"

namespace varnick {
namespace {

constexpr uint32_t kAccessViolation = 0xC0000005;
constexpr uint32_t kDeviceError = 0xC0000185;

class MappedRangeRegistryTest : public ::testing::Test {
 protected:
  MappedRangeRegistryTest() : memory_(300) {
    registry_.Register(kit::ConstByteRange(memory_).subspan(0, 100));
    registry_.Register(kit::ConstByteRange(memory_).subspan(200, 100));
  }

  bool Offer(uint32_t code, uintptr_t offset, uintptr_t is_write = 0,
             uintptr_t status = kDeviceError, uint32_t count = 3) {
    const uintptr_t parameters[3] = {is_write, Address(offset), status};
    return registry_.Filter(code, count, parameters);
  }
  uintptr_t Address(uintptr_t offset) const {
    return reinterpret_cast<uintptr_t>(memory_.data()) + offset;
  }

  std::vector<uint8_t> memory_;
  MappedRangeRegistry registry_;
};

TEST_F(MappedRangeRegistryTest, AcceptsInPageErrorsInsideRegisteredRanges) {
  EXPECT_TRUE(Offer(MappedRangeRegistry::kInPageError, 0));
  EXPECT_EQ(registry_.status(), kDeviceError);
  EXPECT_FALSE(registry_.is_write());
  EXPECT_TRUE(Offer(MappedRangeRegistry::kInPageError, 299, 1,
                    MappedRangeRegistry::kDiskFull));
  EXPECT_TRUE(registry_.is_write());
  EXPECT_EQ(registry_.status(), MappedRangeRegistry::kDiskFull);
}

TEST_F(MappedRangeRegistryTest, DeclinesEverythingElseAndForgetsTheLastFault) {
  ASSERT_TRUE(Offer(MappedRangeRegistry::kInPageError, 5, 1));
  EXPECT_FALSE(Offer(MappedRangeRegistry::kInPageError,
                     100));  // The gap between ranges.
  EXPECT_EQ(registry_.status(), 0u);
  EXPECT_FALSE(registry_.is_write());
  EXPECT_FALSE(Offer(MappedRangeRegistry::kInPageError, 300));
  EXPECT_FALSE(Offer(kAccessViolation, 5));
  EXPECT_FALSE(Offer(MappedRangeRegistry::kInPageError, 5, 0, kDeviceError, 2));
  const uintptr_t below[3] = {0, Address(0) - 1, kDeviceError};
  EXPECT_FALSE(registry_.Filter(MappedRangeRegistry::kInPageError, 3, below));
}

TEST_F(MappedRangeRegistryTest, InPageErrorsBecomeStatusesWithALogLine) {
  kit::test_support::ScopedLogCapture log;
  ASSERT_TRUE(Offer(MappedRangeRegistry::kInPageError, 250, 1,
                    MappedRangeRegistry::kDiskFull));
  EXPECT_EQ(ReportInPageError(registry_), PatchStatus::kDiskFull);
  EXPECT_EQ(log.last_line(),
            "EXCEPTION_IN_PAGE_ERROR while writing to mapped files; NTSTATUS = "
            "3221225599");
  ASSERT_TRUE(Offer(MappedRangeRegistry::kInPageError, 50));
  EXPECT_EQ(ReportInPageError(registry_), PatchStatus::kIoError);
  EXPECT_EQ(log.last_line(),
            "EXCEPTION_IN_PAGE_ERROR while reading from mapped files; NTSTATUS "
            "= 3221225861");
}

TEST_F(MappedRangeRegistryTest, OverlappingRangesEndTheProcess) {
  EXPECT_DEATH(registry_.Register(kit::ConstByteRange(memory_).subspan(99, 2)),
               "");
  EXPECT_DEATH(
      registry_.Register(kit::ConstByteRange(memory_).subspan(150, 51)), "");
}

}  // namespace
}  // namespace varnick
