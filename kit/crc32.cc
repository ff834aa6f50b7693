#include "kit/crc32.h"

#include <zlib.h>

namespace kit {

// The whole range goes to zlib in one call, however large.
static_assert(sizeof(z_size_t) == sizeof(size_t));

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t previous) {
  return static_cast<uint32_t>(crc32_z(previous, bytes.data(), bytes.size()));
}

}  // namespace kit
