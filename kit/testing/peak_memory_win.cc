#include "kit/testing/peak_memory_win.h"

// psapi.h needs the types of windows.h, so the sorter must keep this order.
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <cstdio>

namespace kit::test_support {

void PrintPeakWorkingSet() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters,
                              sizeof(counters))) {
    return;  // The script then falls back on its own measure.
  }
  std::printf(
      "peak working set: %llu KiB\n",
      static_cast<unsigned long long>(counters.PeakWorkingSetSize >> 10));
  std::fflush(stdout);
}

}  // namespace kit::test_support
