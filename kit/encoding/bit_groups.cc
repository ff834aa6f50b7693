#include "kit/encoding/bit_groups.h"

namespace kit {

std::string EncodeBitGroups(std::span<const uint8_t> input,
                            std::string_view alphabet, int bits_per_character) {
  const uint32_t mask = (1u << bits_per_character) - 1;
  std::string text;
  text.reserve((input.size() * 8 + bits_per_character - 1) /
               bits_per_character);
  uint32_t bits = 0;
  int bit_count = 0;
  for (uint8_t byte : input) {
    bits = (bits << 8) | byte;
    bit_count += 8;
    while (bit_count >= bits_per_character) {
      bit_count -= bits_per_character;
      text.push_back(alphabet[(bits >> bit_count) & mask]);
    }
    bits &= (1u << bit_count) - 1;
  }
  if (bit_count > 0)
    text.push_back(alphabet[(bits << (bits_per_character - bit_count)) & mask]);
  return text;
}

}  // namespace kit
