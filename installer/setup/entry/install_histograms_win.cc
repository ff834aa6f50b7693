#include "installer/setup/entry/install_histograms_win.h"

#include <windows.h>
// psapi.h needs the types of windows.h.
#include <psapi.h>

#include <algorithm>
#include <limits>

namespace installer {
namespace {

constexpr int32_t kResultMinimum = 1;
constexpr int32_t kResultMaximum = 85;
constexpr size_t kResultBuckets = 86;
constexpr int32_t kMemoryMinimum = 1000;
constexpr int32_t kMemoryMaximum = 500000;
constexpr size_t kMemoryBuckets = 50;

}  // namespace

int32_t MemoryHistogramSample(uint64_t bytes) {
  return static_cast<int32_t>(
      std::min<uint64_t>(bytes >> 10, std::numeric_limits<int32_t>::max()));
}

void RecordInstallHistograms(int32_t status, kit::HistogramRecorder* recorder) {
  recorder->RecordLinear("Setup.Install.Result", status, kResultMinimum,
                         kResultMaximum, kResultBuckets);
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters,
                              sizeof(counters))) {
    return;
  }
  recorder->RecordCounts("Setup.Install.PeakPagefileUsage",
                         MemoryHistogramSample(counters.PeakPagefileUsage),
                         kMemoryMinimum, kMemoryMaximum, kMemoryBuckets);
  recorder->RecordCounts("Setup.Install.PeakWorkingSetSize",
                         MemoryHistogramSample(counters.PeakWorkingSetSize),
                         kMemoryMinimum, kMemoryMaximum, kMemoryBuckets);
}

}  // namespace installer
