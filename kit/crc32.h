#ifndef KIT_CRC32_H_
#define KIT_CRC32_H_

// The standard CRC-32 (reflected polynomial 0xEDB88320) that 7z archives and
// both patch formats record, computed by zlib.

#include <cstdint>
#include <span>

namespace kit {

// CRC-32 of `bytes`; an empty range gives 0. With `previous`, the CRC-32 of
// the bytes before them, it continues that one: a range checked piece by piece
// gives the CRC-32 of the whole.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t previous = 0);

}  // namespace kit

#endif  // KIT_CRC32_H_
