#include "kit/encoding/base32.h"

#include "kit/logging.h"

namespace kit {

std::string Base32Encode(std::span<const uint8_t> input,
                         Base32EncodePolicy policy) {
  CHECK(policy == Base32EncodePolicy::kIncludePadding ||
        policy == Base32EncodePolicy::kOmitPadding)
      << "Unknown base32 padding policy " << static_cast<int>(policy);
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
  std::string text;
  text.reserve((input.size() + 4) / 5 * 8);
  uint32_t bits = 0;
  int bit_count = 0;
  for (uint8_t byte : input) {
    bits = (bits << 8) | byte;
    bit_count += 8;
    while (bit_count >= 5) {
      bit_count -= 5;
      text.push_back(kAlphabet[(bits >> bit_count) & 0x1F]);
    }
    bits &= (1u << bit_count) - 1;
  }
  if (bit_count > 0)
    text.push_back(kAlphabet[(bits << (5 - bit_count)) & 0x1F]);
  if (policy == Base32EncodePolicy::kIncludePadding) {
    while (text.size() % 8 != 0) text.push_back('=');
  }
  return text;
}

}  // namespace kit
