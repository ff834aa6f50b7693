#ifndef VARNICK_CRC32_H_
#define VARNICK_CRC32_H_

#include <cstdint>

#include "varnick/byte_cursor.h"

namespace varnick {

// The standard CRC-32 (reflected polynomial 0xEDB88320) that patch headers
// record for whole files. An empty range gives 0.
uint32_t CalculateCrc32(ConstByteRange bytes);

}  // namespace varnick

#endif  // VARNICK_CRC32_H_
