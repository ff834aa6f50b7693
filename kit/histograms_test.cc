#include "kit/histograms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>

namespace kit {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

constexpr int32_t kTop = std::numeric_limits<int32_t>::max();

TEST(HistogramsTest, EnumerationHasOneBucketPerValueAndAnOverflow) {
  HistogramRecorder recorder;
  for (int32_t sample : {0, 2, 2, 3, 9, -1}) {
    recorder.RecordEnumeration("A.Enum", sample, 3);
  }
  auto snapshot = recorder.Snapshot();
  ASSERT_EQ(snapshot.size(), 1u);
  EXPECT_EQ(snapshot[0].kind, HistogramKind::kLinear);
  EXPECT_THAT(snapshot[0].ranges, ElementsAre(0, 1, 2, 3, kTop));
  EXPECT_THAT(snapshot[0].counts,
              ElementsAre(Pair(0, 2), Pair(2, 2), Pair(3, 2)));
}

TEST(HistogramsTest, LinearRangesStepEvenlyFromMinimumToMaximum) {
  HistogramRecorder recorder;
  recorder.RecordLinear("A.Result", 84, 1, 85, 86);
  recorder.RecordLinear("A.Result", 85, 1, 85, 86);
  recorder.RecordLinear("B.Linear", 55, 10, 100, 5);
  recorder.RecordLinear("B.Linear", 9, 10, 100, 5);
  auto snapshot = recorder.Snapshot();
  ASSERT_EQ(snapshot.size(), 2u);
  ASSERT_EQ(snapshot[0].ranges.size(), 87u);
  for (int32_t i = 0; i <= 85; ++i) EXPECT_EQ(snapshot[0].ranges[i], i);
  EXPECT_THAT(snapshot[0].counts, ElementsAre(Pair(84, 1), Pair(85, 1)));
  EXPECT_THAT(snapshot[1].ranges, ElementsAre(0, 10, 40, 70, 100, kTop));
  EXPECT_THAT(snapshot[1].counts, ElementsAre(Pair(0, 1), Pair(40, 1)));
}

TEST(HistogramsTest, CountRangesGrowGeometricallyAndEndAtTheMaximum) {
  HistogramRecorder recorder;
  recorder.RecordCounts("A.Counts", 5000, 1000, 500000, 50);
  auto snapshot = recorder.Snapshot();
  ASSERT_EQ(snapshot.size(), 1u);
  const auto& ranges = snapshot[0].ranges;
  ASSERT_EQ(ranges.size(), 51u);
  EXPECT_EQ(ranges[0], 0);
  EXPECT_EQ(ranges[1], 1000);
  EXPECT_EQ(ranges[49], 500000);
  EXPECT_EQ(ranges[50], kTop);
  for (size_t i = 1; i < ranges.size(); ++i)
    EXPECT_LT(ranges[i - 1], ranges[i]);
  ASSERT_EQ(snapshot[0].counts.size(), 1u);
  int32_t lower = snapshot[0].counts.begin()->first;
  EXPECT_LE(lower, 5000);
  EXPECT_GT(*(std::upper_bound(ranges.begin(), ranges.end(), lower)), 5000);
}

TEST(HistogramsTest, SparseKeepsEveryDistinctValue) {
  HistogramRecorder recorder;
  for (int32_t sample : {1073, 0, 1073, -5})
    recorder.RecordSparse("A.SCM", sample);
  auto snapshot = recorder.Snapshot();
  ASSERT_EQ(snapshot.size(), 1u);
  EXPECT_TRUE(snapshot[0].ranges.empty());
  EXPECT_THAT(snapshot[0].counts,
              ElementsAre(Pair(-5, 1), Pair(0, 1), Pair(1073, 2)));
}

TEST(HistogramsTest, DropsInvalidNamesLayoutsAndLayoutChanges) {
  HistogramRecorder recorder;
  recorder.RecordSparse("", 1);
  recorder.RecordSparse("has blank", 1);
  recorder.RecordLinear("Bad.Range", 1, 0, 10, 5);
  recorder.RecordLinear("Bad.Buckets", 1, 1, 3, 5);
  recorder.RecordCounts("Bad.Order", 1, 10, 10, 3);
  recorder.RecordEnumeration("Bad.Enum", 1, 0);
  recorder.RecordSparse("Same", 1);
  recorder.RecordEnumeration("Same", 1, 4);
  auto snapshot = recorder.Snapshot();
  ASSERT_EQ(snapshot.size(), 1u);
  EXPECT_EQ(snapshot[0].name, "Same");
  EXPECT_EQ(snapshot[0].kind, HistogramKind::kSparse);
  EXPECT_THAT(snapshot[0].counts, ElementsAre(Pair(1, 1)));
}

TEST(HistogramsTest, SerializesInTheDocumentedForm) {
  HistogramRecorder recorder;
  recorder.RecordSparse("Z.Sparse", 1072);
  recorder.RecordSparse("Z.Sparse", 1072);
  recorder.RecordEnumeration("A.Enum", 1, 3);
  recorder.RecordEnumeration("A.Enum", 7, 3);
  EXPECT_EQ(SerializeHistograms(recorder.Snapshot()),
            "kestrav-histograms 1\n"
            "histogram A.Enum linear\n"
            "bucket 1 2 1\n"
            "bucket 3 2147483647 1\n"
            "histogram Z.Sparse sparse\n"
            "sample 1072 2\n");
}

TEST(HistogramsTest, ShorthandsRecordIntoTheProcessRecorder) {
  RecordSparseHistogram("Kit.Test.Shorthand", 3);
  RecordEnumerationHistogram("Kit.Test.ShorthandEnum", 1, 2);
  RecordLinearHistogram("Kit.Test.ShorthandLinear", 2, 1, 5, 6);
  RecordCountsHistogram("Kit.Test.ShorthandCounts", 2, 1, 100, 10);
  std::map<std::string, HistogramKind> kinds;
  for (const auto& histogram :
       HistogramRecorder::ForCurrentProcess().Snapshot()) {
    kinds[histogram.name] = histogram.kind;
  }
  EXPECT_EQ(kinds["Kit.Test.Shorthand"], HistogramKind::kSparse);
  EXPECT_EQ(kinds["Kit.Test.ShorthandEnum"], HistogramKind::kLinear);
  EXPECT_EQ(kinds["Kit.Test.ShorthandLinear"], HistogramKind::kLinear);
  EXPECT_EQ(kinds["Kit.Test.ShorthandCounts"], HistogramKind::kExponential);
}

}  // namespace
}  // namespace kit
