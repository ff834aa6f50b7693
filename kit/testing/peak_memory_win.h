#ifndef KIT_TESTING_PEAK_MEMORY_WIN_H_
#define KIT_TESTING_PEAK_MEMORY_WIN_H_

// The benchmarks' report of their own peak memory, which tools/bench.sh puts
// in its table in place of what the operating system saw of the process tree.

namespace kit::test_support {

// Prints "peak working set: N KiB" on standard output: the process's
// PeakWorkingSetSize from GetProcessMemoryInfo (under Wine, the high-water
// mark of the process's resident memory, Wine's own pages included).
void PrintPeakWorkingSet();

}  // namespace kit::test_support

#endif  // KIT_TESTING_PEAK_MEMORY_WIN_H_
