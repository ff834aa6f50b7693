#include "installer/setup/unpack/unpack_histogram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "installer/setup/unpack/testing/histogram_samples.h"
#include "kit/histograms.h"

namespace installer {
namespace {

using test_support::HistogramSamples;

TEST(UnpackHistogramTest, TheConsumerPicksTheNameSuffix) {
  struct Case {
    int consumer;
    UnPackStatus status;
    std::string name;
  };
  const std::vector<Case> cases = {
      {1, UnpackSucceeded,
       "Setup.Install.LzmaUnPackStatus_CompressedTreskArchive"},
      {3, UnpackIoDeviceError,
       "Setup.Install.LzmaUnPackStatus_UncompressedTreskArchive"},
      {2, UnpackArchiveNotFound, "Setup.Install.LzmaUnPackStatus_"},
      {0, UnpackDiskFull, "Setup.Install.LzmaUnPackStatus_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t before = HistogramSamples(c.name, c.status);
    RecordUnPackStatus(c.status, c.consumer);
    EXPECT_EQ(HistogramSamples(c.name, c.status), before + 1);
  }
}

TEST(UnpackHistogramTest, StatusesHaveABucketEachBelowFifteen) {
  const std::string name =
      "Setup.Install.LzmaUnPackStatus_CompressedTreskArchive";
  RecordUnPackStatus(UnpackIoDeviceError, kCompressedArchiveConsumer);
  for (const kit::HistogramSnapshot& snapshot :
       kit::HistogramRecorder::ForCurrentProcess().Snapshot()) {
    if (snapshot.name != name) continue;
    // Buckets 0 to 14, then the overflow bucket from 15 up.
    ASSERT_EQ(snapshot.ranges.size(), 17u);
    EXPECT_EQ(snapshot.ranges[15], 15);
  }
}

}  // namespace
}  // namespace installer
