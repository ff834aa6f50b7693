#include "varnick/testing/platform_apply_test.h"

#include "varnick/apply_patch.h"

namespace varnick::test_support {

// The file entry point sizes the new file itself.
PatchStatus PlatformApplyTest::Apply(const Bytes& old_image, const Bytes& patch,
                                     size_t /*new_size*/, Bytes* rebuilt) {
  const PatchStatus status =
      ApplyPatchFromPaths(Write("old", old_image), Write("patch", patch),
                          Path("new"), /*keep_output=*/true);
  *rebuilt = Read("new");
  return status;
}

}  // namespace varnick::test_support
