#ifndef VARNICK_ELEMENT_APPLY_H_
#define VARNICK_ELEMENT_APPLY_H_

#include "kit/byte_cursor.h"
#include "varnick/patch_reader.h"
#include "varnick/patch_status.h"

namespace varnick {

// Rebuilds `new_image` (exactly the header's new size) from `old_image` and a
// parsed patch: checks the old image, applies every element in order and checks
// the result.
PatchStatus ApplyPatchToBuffers(kit::ConstByteRange old_image,
                                const ParsedPatch& patch,
                                kit::MutableByteRange new_image);

// One element: copies and literal bytes, then single-byte corrections, then
// references.
bool ApplyElement(ExecutableType type, kit::ConstByteRange old_element,
                  const PatchElement& patch_element,
                  kit::MutableByteRange new_element);
bool ApplyEquivalencesAndExtraData(kit::ConstByteRange old_element,
                                   const PatchElement& patch_element,
                                   kit::MutableByteRange new_element);
bool ApplyRawDelta(const PatchElement& patch_element,
                   kit::MutableByteRange new_element);

bool CheckOldImage(const PatchHeader& header, kit::ConstByteRange old_image);
bool CheckNewImage(const PatchHeader& header, kit::ConstByteRange new_image);

}  // namespace varnick

#endif  // VARNICK_ELEMENT_APPLY_H_
