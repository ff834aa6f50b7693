#ifndef VARNICK_PATCH_STATUS_H_
#define VARNICK_PATCH_STATUS_H_

#include <cstdint>

namespace varnick {

// The result of applying a patch; the installer logs the value.
enum class PatchStatus : uint32_t {
  kSuccess = 0,
  kFileReadError = 2,
  kFileWriteError = 3,
  kPatchReadError = 4,
  kInvalidOldImage = 6,
  kInvalidNewImage = 7,
  kDiskFull = 8,
  kIoError = 9,
  kElementApplyFailed = 10,
};

}  // namespace varnick

#endif  // VARNICK_PATCH_STATUS_H_
