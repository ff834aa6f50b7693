#ifndef INSTALLER_SETUP_ENTRY_INSTALL_HISTOGRAMS_WIN_H_
#define INSTALLER_SETUP_ENTRY_INSTALL_HISTOGRAMS_WIN_H_

// What an install or uninstall leaves in setup's metrics: its status and how
// much memory the process needed at its peak.

#include <cstddef>
#include <cstdint>

#include "kit/histograms.h"

namespace installer {

// A byte count as the memory histograms take it: in kilobytes (shifted right
// by 10), limited to INT32_MAX.
int32_t MemoryHistogramSample(uint64_t bytes);

// Records "Setup.Install.Result" (linear, 1 to 85 in 86 buckets) with
// `status`, then "Setup.Install.PeakPagefileUsage" and
// "Setup.Install.PeakWorkingSetSize" (counts, 1000 to 500000 in 50 buckets)
// from the process's memory counters, which are skipped when they cannot be
// read (GetProcessMemoryInfo).
void RecordInstallHistograms(int32_t status, kit::HistogramRecorder* recorder);

}  // namespace installer

#endif  // INSTALLER_SETUP_ENTRY_INSTALL_HISTOGRAMS_WIN_H_
