#ifndef KIT_CRC32_H_
#define KIT_CRC32_H_

// The standard CRC-32 (reflected polynomial 0xEDB88320) that 7z archives and
// both patch formats record, computed by zlib.

#include <cstdint>
#include <span>

namespace kit {

// CRC-32 of `bytes`; an empty range gives 0.
uint32_t Crc32(std::span<const uint8_t> bytes);

}  // namespace kit

#endif  // KIT_CRC32_H_
