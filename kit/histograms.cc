#include "kit/histograms.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

#include "absl/strings/str_format.h"
#include "kit/logging.h"

namespace kit {
namespace {

constexpr int32_t kTop = std::numeric_limits<int32_t>::max();

bool IsValidName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
  }
  return true;
}

bool IsValidRange(int32_t minimum, int32_t maximum, size_t bucket_count) {
  return minimum >= 1 && minimum < maximum && bucket_count >= 3 &&
         bucket_count <= static_cast<size_t>(maximum - minimum) + 2;
}

std::vector<int32_t> LinearRanges(int32_t minimum, int32_t maximum,
                                  size_t bucket_count) {
  std::vector<int32_t> ranges(bucket_count + 1);
  ranges[0] = 0;
  const int64_t steps = static_cast<int64_t>(bucket_count) - 2;
  for (size_t i = 1; i < bucket_count; ++i) {
    const int64_t weight = static_cast<int64_t>(i) - 1;
    ranges[i] = static_cast<int32_t>(
        (minimum * (steps - weight) + maximum * weight) / steps);
  }
  ranges[bucket_count] = kTop;
  return ranges;
}

std::vector<int32_t> ExponentialRanges(int32_t minimum, int32_t maximum,
                                       size_t bucket_count) {
  std::vector<int32_t> ranges(bucket_count + 1);
  ranges[0] = 0;
  ranges[1] = minimum;
  const double log_maximum = std::log(static_cast<double>(maximum));
  int32_t current = minimum;
  for (size_t i = 2; i < bucket_count; ++i) {
    // Spread what is left of the logarithmic distance evenly over the
    // buckets still to place; the last one lands on the maximum. A boundary
    // never repeats.
    const double log_current = std::log(static_cast<double>(current));
    const double step = (log_maximum - log_current) / (bucket_count - i);
    const int32_t next =
        static_cast<int32_t>(std::floor(std::exp(log_current + step) + 0.5));
    current = next > current ? next : current + 1;
    ranges[i] = current;
  }
  ranges[bucket_count] = kTop;
  return ranges;
}

const char* KindName(HistogramKind kind) {
  switch (kind) {
    case HistogramKind::kLinear:
      return "linear";
    case HistogramKind::kExponential:
      return "exponential";
    case HistogramKind::kSparse:
      return "sparse";
  }
  return "sparse";
}

}  // namespace

HistogramRecorder& HistogramRecorder::ForCurrentProcess() {
  static HistogramRecorder* recorder = new HistogramRecorder;
  return *recorder;
}

void HistogramRecorder::RecordEnumeration(std::string_view name, int32_t sample,
                                          int32_t exclusive_max) {
  if (exclusive_max < 1) {
    LOG(ERROR) << "Histogram " << name << " has no enumeration values.";
    return;
  }
  std::vector<int32_t> ranges;
  for (int32_t value = 0; value <= exclusive_max; ++value) {
    ranges.push_back(value);
  }
  ranges.push_back(kTop);
  Record(name, HistogramKind::kLinear, std::move(ranges), sample);
}

void HistogramRecorder::RecordLinear(std::string_view name, int32_t sample,
                                     int32_t minimum, int32_t maximum,
                                     size_t bucket_count) {
  RecordBucketed(name, HistogramKind::kLinear, sample, minimum, maximum,
                 bucket_count);
}

void HistogramRecorder::RecordCounts(std::string_view name, int32_t sample,
                                     int32_t minimum, int32_t maximum,
                                     size_t bucket_count) {
  RecordBucketed(name, HistogramKind::kExponential, sample, minimum, maximum,
                 bucket_count);
}

void HistogramRecorder::RecordBucketed(std::string_view name,
                                       HistogramKind kind, int32_t sample,
                                       int32_t minimum, int32_t maximum,
                                       size_t bucket_count) {
  if (!IsValidRange(minimum, maximum, bucket_count)) {
    LOG(ERROR) << "Histogram " << name << " has an invalid layout.";
    return;
  }
  Record(name, kind,
         kind == HistogramKind::kLinear
             ? LinearRanges(minimum, maximum, bucket_count)
             : ExponentialRanges(minimum, maximum, bucket_count),
         sample);
}

void HistogramRecorder::RecordSparse(std::string_view name, int32_t sample) {
  Record(name, HistogramKind::kSparse, {}, sample);
}

void HistogramRecorder::Record(std::string_view name, HistogramKind kind,
                               std::vector<int32_t> ranges, int32_t sample) {
  if (!IsValidName(name)) {
    LOG(ERROR) << "Histogram name \"" << name << "\" is not valid.";
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = histograms_.find(name);
  if (it == histograms_.end()) {
    HistogramSnapshot histogram;
    histogram.name = std::string(name);
    histogram.kind = kind;
    histogram.ranges = std::move(ranges);
    it = histograms_.emplace(histogram.name, std::move(histogram)).first;
  } else if (it->second.kind != kind || it->second.ranges != ranges) {
    LOG(ERROR) << "Histogram " << name
               << " was recorded with another layout before.";
    return;
  }
  HistogramSnapshot& histogram = it->second;
  int32_t key = sample;
  if (kind != HistogramKind::kSparse) {
    // The bucket whose lower bound is the last one not above the sample;
    // negative samples fall into the first bucket.
    auto upper = std::upper_bound(histogram.ranges.begin(),
                                  histogram.ranges.end() - 1, sample);
    key = upper == histogram.ranges.begin() ? histogram.ranges.front()
                                            : *std::prev(upper);
  }
  ++histogram.counts[key];
}

std::vector<HistogramSnapshot> HistogramRecorder::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<HistogramSnapshot> snapshot;
  snapshot.reserve(histograms_.size());
  for (const auto& [name, histogram] : histograms_) {
    snapshot.push_back(histogram);
  }
  return snapshot;
}

void RecordEnumerationHistogram(std::string_view name, int32_t sample,
                                int32_t exclusive_max) {
  HistogramRecorder::ForCurrentProcess().RecordEnumeration(name, sample,
                                                           exclusive_max);
}

void RecordLinearHistogram(std::string_view name, int32_t sample,
                           int32_t minimum, int32_t maximum,
                           size_t bucket_count) {
  HistogramRecorder::ForCurrentProcess().RecordLinear(name, sample, minimum,
                                                      maximum, bucket_count);
}

void RecordCountsHistogram(std::string_view name, int32_t sample,
                           int32_t minimum, int32_t maximum,
                           size_t bucket_count) {
  HistogramRecorder::ForCurrentProcess().RecordCounts(name, sample, minimum,
                                                      maximum, bucket_count);
}

void RecordSparseHistogram(std::string_view name, int32_t sample) {
  HistogramRecorder::ForCurrentProcess().RecordSparse(name, sample);
}

std::string SerializeHistograms(
    const std::vector<HistogramSnapshot>& snapshot) {
  std::string text = "kestrav-histograms 1\n";
  for (const HistogramSnapshot& histogram : snapshot) {
    absl::StrAppendFormat(&text, "histogram %s %s\n", histogram.name,
                          KindName(histogram.kind));
    for (const auto& [key, count] : histogram.counts) {
      if (histogram.kind == HistogramKind::kSparse) {
        absl::StrAppendFormat(&text, "sample %d %d\n", key, count);
        continue;
      }
      auto lower = std::lower_bound(histogram.ranges.begin(),
                                    histogram.ranges.end(), key);
      absl::StrAppendFormat(&text, "bucket %d %d %d\n", key, *std::next(lower),
                            count);
    }
  }
  return text;
}

}  // namespace kit
