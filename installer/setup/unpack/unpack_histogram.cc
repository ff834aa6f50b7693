#include "installer/setup/unpack/unpack_histogram.h"

#include <string>

#include "kit/histograms.h"

namespace installer {
namespace {

// UnPackStatus values stay below this.
constexpr int kUnPackStatusLimit = 15;

}  // namespace

void RecordUnPackStatus(UnPackStatus status, int consumer) {
  std::string name = "Setup.Install.LzmaUnPackStatus_";
  if (consumer == kCompressedArchiveConsumer)
    name += "CompressedTreskArchive";
  else if (consumer == kUncompressedArchiveConsumer)
    name += "UncompressedTreskArchive";
  kit::RecordEnumerationHistogram(name, status, kUnPackStatusLimit);
}

}  // namespace installer
