#ifndef VARNICK_ELEMENT_APPLY_H_
#define VARNICK_ELEMENT_APPLY_H_

#include "varnick/byte_cursor.h"
#include "varnick/patch_reader.h"
#include "varnick/patch_status.h"

namespace varnick {

// Rebuilds `new_image` (exactly the header's new size) from `old_image` and a
// parsed patch: checks the old image, applies every element in order and checks
// the result.
PatchStatus ApplyPatchToBuffers(ConstByteRange old_image,
                                const ParsedPatch& patch,
                                MutableByteRange new_image);

// One element: copies and literal bytes, then single-byte corrections, then
// references.
bool ApplyElement(ExecutableType type, ConstByteRange old_element,
                  const PatchElement& patch_element,
                  MutableByteRange new_element);
bool ApplyEquivalencesAndExtraData(ConstByteRange old_element,
                                   const PatchElement& patch_element,
                                   MutableByteRange new_element);
bool ApplyRawDelta(const PatchElement& patch_element,
                   MutableByteRange new_element);

bool CheckOldImage(const PatchHeader& header, ConstByteRange old_image);
bool CheckNewImage(const PatchHeader& header, ConstByteRange new_image);

}  // namespace varnick

#endif  // VARNICK_ELEMENT_APPLY_H_
