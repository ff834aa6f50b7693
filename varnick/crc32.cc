#include "varnick/crc32.h"

#include <array>

namespace varnick {

namespace {

using CrcTable = std::array<uint32_t, 256>;

CrcTable MakeCrcTable() {
  CrcTable table;
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t crc = i;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0u);
    table[i] = crc;
  }
  return table;
}

}  // namespace

uint32_t CalculateCrc32(ConstByteRange bytes) {
  static const CrcTable table = MakeCrcTable();
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t byte : bytes) crc = (crc >> 8) ^ table[(crc ^ byte) & 0xFF];
  return ~crc;
}

}  // namespace varnick
