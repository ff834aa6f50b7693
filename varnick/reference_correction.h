#ifndef VARNICK_REFERENCE_CORRECTION_H_
#define VARNICK_REFERENCE_CORRECTION_H_

#include "kit/byte_cursor.h"
#include "varnick/disassembler.h"
#include "varnick/executable_type.h"
#include "varnick/patch_reader.h"

namespace varnick {

// Re-aims the pointers and branches that the element's equivalences copied from
// `old_element` into `new_element`, using the patch's reference deltas and
// extra targets. Logs the reason and returns false on malformed data.
bool ApplyReferenceCorrection(ExecutableType type,
                              kit::ConstByteRange old_element,
                              const PatchElement& patch_element,
                              kit::MutableByteRange new_element);

// The same with the disassemblers that accepted the old and the new element.
bool CorrectReferences(Disassembler& old_disassembler,
                       Disassembler& new_disassembler,
                       kit::ConstByteRange old_element,
                       const PatchElement& patch_element,
                       kit::MutableByteRange new_element);

}  // namespace varnick

#endif  // VARNICK_REFERENCE_CORRECTION_H_
