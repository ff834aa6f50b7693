#ifndef VARNICK_BSDIFF_BSDIFF_STATUS_H_
#define VARNICK_BSDIFF_BSDIFF_STATUS_H_

#include <cstdint>

namespace varnick {

// The result of the bsdiff-style applier; the installer logs the value.
enum class BsdiffStatus : int32_t {
  kApplied = 0,
  kOutOfMemory = 1,
  kOldCrcMismatch = 4,
  kFileAccessFailed = 6,
  kWriteFailed = 7,
  kMalformedInput = 8,
};

}  // namespace varnick

#endif  // VARNICK_BSDIFF_BSDIFF_STATUS_H_
