#ifndef VARNICK_IMAGE_FIELDS_H_
#define VARNICK_IMAGE_FIELDS_H_

// Loads of the little-endian header fields of an executable image, for the
// disassemblers, which have checked that each field lies inside the image.

#include <cstddef>
#include <cstdint>

#include "kit/byte_cursor.h"

namespace varnick {

inline uint16_t Load16(kit::ConstByteRange bytes, size_t at) {
  return kit::LoadLittleEndian<uint16_t>(&bytes[at]);
}

inline uint32_t Load32(kit::ConstByteRange bytes, size_t at) {
  return kit::LoadLittleEndian<uint32_t>(&bytes[at]);
}

}  // namespace varnick

#endif  // VARNICK_IMAGE_FIELDS_H_
