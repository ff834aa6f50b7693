// Runs reference correction alone for one element described by a test.
#ifndef VARNICK_TESTING_ELEMENT_CORRECTION_H_
#define VARNICK_TESTING_ELEMENT_CORRECTION_H_

#include <gtest/gtest.h>

#include <cstdint>

#include "kit/byte_cursor.h"
#include "varnick/executable_type.h"
#include "varnick/patch_reader.h"
#include "varnick/reference_correction.h"
#include "varnick/testing/patch_builder.h"

namespace varnick::test_support {

// Corrects the references of `new_element`, which already holds the copied
// bytes, as a one-element patch of `type` made of `spec` says.
inline bool CorrectElement(ExecutableType type, const Bytes& old_element,
                           ElementSpec spec,
                           kit::MutableByteRange new_element) {
  PatchSpec patch;
  patch.old_size = static_cast<uint32_t>(old_element.size());
  patch.new_size = static_cast<uint32_t>(new_element.size());
  spec.exe_type = static_cast<uint32_t>(type);
  spec.old_length = patch.old_size;
  spec.new_length = patch.new_size;
  patch.elements.push_back(spec);
  const Bytes bytes = patch.Build();
  ParsedPatch parsed;
  EXPECT_TRUE(ParsePatch(bytes, &parsed));
  return ApplyReferenceCorrection(type, old_element, parsed.elements[0],
                                  new_element);
}

}  // namespace varnick::test_support

#endif  // VARNICK_TESTING_ELEMENT_CORRECTION_H_
