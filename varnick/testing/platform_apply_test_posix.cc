#include "varnick/testing/platform_apply_test.h"

#include "varnick/element_apply.h"
#include "varnick/patch_reader.h"

namespace varnick::test_support {

PatchStatus PlatformApplyTest::Apply(const Bytes& old_image, const Bytes& patch,
                                     size_t new_size, Bytes* rebuilt) {
  ParsedPatch parsed;
  if (!ParsePatch(patch, &parsed)) return PatchStatus::kPatchReadError;
  rebuilt->assign(new_size, 0);
  return ApplyPatchToBuffers(old_image, parsed, *rebuilt);
}

}  // namespace varnick::test_support
