#ifndef INSTALLER_SETUP_UNPACK_TESTING_HISTOGRAM_SAMPLES_H_
#define INSTALLER_SETUP_UNPACK_TESTING_HISTOGRAM_SAMPLES_H_

// Test support: how many samples of one value a histogram of this process
// holds, so that a test can compare before and after.

#include <cstdint>
#include <string>

#include "kit/histograms.h"

namespace installer::test_support {

inline int64_t HistogramSamples(const std::string& name, int32_t value) {
  for (const kit::HistogramSnapshot& snapshot :
       kit::HistogramRecorder::ForCurrentProcess().Snapshot()) {
    if (snapshot.name != name) continue;
    auto it = snapshot.counts.find(value);
    return it == snapshot.counts.end() ? 0 : it->second;
  }
  return 0;
}

inline const std::string kCompressedHistogram =
    "Setup.Install.LzmaUnPackStatus_CompressedTreskArchive";
inline const std::string kUncompressedHistogram =
    "Setup.Install.LzmaUnPackStatus_UncompressedTreskArchive";

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_UNPACK_TESTING_HISTOGRAM_SAMPLES_H_
