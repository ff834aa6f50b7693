#ifndef KIT_HISTOGRAMS_H_
#define KIT_HISTOGRAMS_H_

// In-memory histograms: the recorder, the Record* functions that programs call
// and the text form in which a snapshot is stored.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// How a histogram sorts its samples.
enum class HistogramKind {
  kLinear,       // Equal-width buckets between a minimum and a maximum.
  kExponential,  // Buckets that widen geometrically: counts and sizes.
  kSparse,       // One bucket per distinct value: error codes and the like.
};

// The samples of one histogram at one moment.
struct HistogramSnapshot {
  std::string name;
  HistogramKind kind = HistogramKind::kSparse;
  // The bucket boundaries of a linear or exponential histogram: bucket i
  // holds the samples in [ranges[i], ranges[i + 1]). The first bucket starts
  // at 0 and takes negative samples too; the last ends at INT32_MAX. Empty
  // for a sparse histogram.
  std::vector<int32_t> ranges;
  // Samples per bucket lower bound (linear, exponential) or per value
  // (sparse); buckets without samples are absent.
  std::map<int32_t, int64_t> counts;
};

// Collects the samples of named histograms in memory. A histogram's layout
// is fixed by its first sample; a later sample under the same name with
// another layout, an invalid layout or a name holding blanks or control
// characters is dropped with an error line. Safe to use from any thread.
class HistogramRecorder {
 public:
  HistogramRecorder() = default;
  HistogramRecorder(const HistogramRecorder&) = delete;
  HistogramRecorder& operator=(const HistogramRecorder&) = delete;

  // The recorder behind the Record*Histogram functions; lives until the
  // process ends.
  static HistogramRecorder& ForCurrentProcess();

  // Values 0 to `exclusive_max` - 1 each get a bucket; larger ones share
  // one overflow bucket.
  void RecordEnumeration(std::string_view name, int32_t sample,
                         int32_t exclusive_max);
  // `bucket_count` buckets: below `minimum`, equal steps up to `maximum`,
  // and `maximum` and above. Needs 1 <= minimum < maximum and
  // 3 <= bucket_count <= maximum - minimum + 2.
  void RecordLinear(std::string_view name, int32_t sample, int32_t minimum,
                    int32_t maximum, size_t bucket_count);
  // The same limits as RecordLinear, with geometrically widening buckets.
  void RecordCounts(std::string_view name, int32_t sample, int32_t minimum,
                    int32_t maximum, size_t bucket_count);
  void RecordSparse(std::string_view name, int32_t sample);

  // Every histogram with at least one sample, ordered by name.
  std::vector<HistogramSnapshot> Snapshot() const;

 private:
  // A linear or exponential histogram, after checking its layout.
  void RecordBucketed(std::string_view name, HistogramKind kind, int32_t sample,
                      int32_t minimum, int32_t maximum, size_t bucket_count);
  void Record(std::string_view name, HistogramKind kind,
              std::vector<int32_t> ranges, int32_t sample);

  mutable std::mutex mutex_;
  std::map<std::string, HistogramSnapshot, std::less<>> histograms_;
};

// Shorthands that record into HistogramRecorder::ForCurrentProcess().
void RecordEnumerationHistogram(std::string_view name, int32_t sample,
                                int32_t exclusive_max);
void RecordLinearHistogram(std::string_view name, int32_t sample,
                           int32_t minimum, int32_t maximum,
                           size_t bucket_count);
void RecordCountsHistogram(std::string_view name, int32_t sample,
                           int32_t minimum, int32_t maximum,
                           size_t bucket_count);
void RecordSparseHistogram(std::string_view name, int32_t sample);

// The text form of a set of histograms, as the persistent store writes it.
// UTF-8 lines ending in "\n":
//   kestrav-histograms 1
// then for each histogram, in name order, its header line
//   histogram <name> <kind>
// where <kind> is "linear", "exponential" or "sparse", followed for a
// linear or exponential histogram by one line per bucket that has samples,
// in ascending order,
//   bucket <lower bound> <upper bound, exclusive> <count>
// and for a sparse histogram by one line per value that has samples,
//   sample <value> <count>
// Numbers are decimal; names never hold blanks.
std::string SerializeHistograms(const std::vector<HistogramSnapshot>& snapshot);

}  // namespace kit

#endif  // KIT_HISTOGRAMS_H_
