#include "installer/setup/entry/install_histograms_win.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace installer {
namespace {

TEST(InstallHistogramsTest, MemoryIsCountedInKilobytesUpToTheLargestSample) {
  EXPECT_EQ(MemoryHistogramSample(0), 0);
  EXPECT_EQ(MemoryHistogramSample(1023), 0);
  EXPECT_EQ(MemoryHistogramSample(5 * 1024 + 7), 5);
  EXPECT_EQ(MemoryHistogramSample(uint64_t{INT32_MAX} << 10), INT32_MAX);
  EXPECT_EQ(MemoryHistogramSample((uint64_t{INT32_MAX} + 1) << 10), INT32_MAX);
  EXPECT_EQ(MemoryHistogramSample(UINT64_MAX), INT32_MAX);
}

TEST(InstallHistogramsTest, RecordsTheStatusAndBothPeaks) {
  kit::HistogramRecorder recorder;
  RecordInstallHistograms(33, &recorder);

  const std::vector<kit::HistogramSnapshot> snapshot = recorder.Snapshot();
  ASSERT_EQ(snapshot.size(), 3u);
  EXPECT_EQ(snapshot[0].name, "Setup.Install.PeakPagefileUsage");
  EXPECT_EQ(snapshot[0].kind, kit::HistogramKind::kExponential);
  EXPECT_EQ(snapshot[1].name, "Setup.Install.PeakWorkingSetSize");
  EXPECT_EQ(snapshot[1].kind, kit::HistogramKind::kExponential);
  // A test process holds more than a megabyte at its peak.
  EXPECT_GT(snapshot[1].counts.rbegin()->first, 1000);

  const kit::HistogramSnapshot& result = snapshot[2];
  EXPECT_EQ(result.name, "Setup.Install.Result");
  EXPECT_EQ(result.kind, kit::HistogramKind::kLinear);
  EXPECT_EQ(result.ranges.size(), 87u);
  EXPECT_EQ(result.counts, (std::map<int32_t, int64_t>{{33, 1}}));
}

}  // namespace
}  // namespace installer
