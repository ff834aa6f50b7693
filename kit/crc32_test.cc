#include "kit/crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

namespace kit {
namespace {

std::span<const uint8_t> Ascii(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The CRC straight from its definition, one bit at a time: an oracle that
// shares nothing with zlib.
uint32_t BitwiseCrc32(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0u);
  }
  return ~crc;
}

TEST(Crc32Test, KnownValues) {
  EXPECT_EQ(Crc32(Ascii("123456789")), 0xCBF43926u);
  EXPECT_EQ(Crc32({}), 0u);
}

TEST(Crc32Test, AgreesWithTheBitwiseDefinition) {
  std::mt19937 random(7);
  std::vector<uint8_t> bytes(100003);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  EXPECT_EQ(Crc32(bytes), BitwiseCrc32(bytes));
  // Lengths and starts that do not fall on word boundaries.
  EXPECT_EQ(Crc32(std::span(bytes).subspan(3, 29)),
            BitwiseCrc32(std::span(bytes).subspan(3, 29)));
}

TEST(Crc32Test, PiecesContinueToTheWholeRangesValue) {
  const std::span<const uint8_t> text = Ascii("123456789");
  for (size_t cut : {size_t{0}, size_t{1}, size_t{4}, size_t{9}}) {
    const uint32_t first = Crc32(text.first(cut));
    EXPECT_EQ(Crc32(text.subspan(cut), first), 0xCBF43926u) << cut;
  }
}

}  // namespace
}  // namespace kit
