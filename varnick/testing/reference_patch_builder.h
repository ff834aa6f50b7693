#ifndef VARNICK_TESTING_REFERENCE_PATCH_BUILDER_H_
#define VARNICK_TESTING_REFERENCE_PATCH_BUILDER_H_

#include <optional>

#include "varnick/executable_type.h"
#include "varnick/testing/patch_builder.h"

namespace varnick::test_support {

// A one-element patch of `type` that rebuilds `new_image` from `old_image` as a
// generator that knows the executable format would: copies from the greedy
// differ, with neighbouring copies at the same shift joined across the changed
// bytes between them; every copied reference whose new location holds a
// reference of the same kind is re-aimed through a reference delta (targets the
// projection cannot reach go out as extra targets); copies are cut around the
// other references; raw deltas fix only the bytes that correction leaves
// alone. Nothing when either image is not of `type`.
std::optional<PatchSpec> BuildReferenceCorrectedPatch(const Bytes& old_image,
                                                      const Bytes& new_image,
                                                      ExecutableType type);

}  // namespace varnick::test_support

#endif  // VARNICK_TESTING_REFERENCE_PATCH_BUILDER_H_
