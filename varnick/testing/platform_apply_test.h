#ifndef VARNICK_TESTING_PLATFORM_APPLY_TEST_H_
#define VARNICK_TESTING_PLATFORM_APPLY_TEST_H_

// Test support: the fixture of tests that apply whole patches the way each
// configuration's callers do, through the file entry point on Windows and in
// memory on the host.

#include <cstddef>

#include "varnick/patch_status.h"
#include "varnick/testing/patch_builder.h"
#include "varnick/testing/scratch_files_test.h"

namespace varnick::test_support {

class PlatformApplyTest : public ScratchFilesTest {
 protected:
  // Applies `patch` to `old_image` and returns the status and what was
  // rebuilt. On Windows through ApplyPatchFromPaths on files of the scratch
  // directory, keeping the output of a failed apply to be read back
  // (platform_apply_test_win.cc); elsewhere parsed and applied into a buffer of
  // `new_size` bytes (platform_apply_test_posix.cc).
  PatchStatus Apply(const Bytes& old_image, const Bytes& patch, size_t new_size,
                    Bytes* rebuilt);
};

}  // namespace varnick::test_support

#endif  // VARNICK_TESTING_PLATFORM_APPLY_TEST_H_
