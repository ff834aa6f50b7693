#include "kit/encoding/base64.h"

#include "kit/encoding/bit_groups.h"

namespace kit {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64Encode(std::span<const uint8_t> input) {
  std::string text = EncodeBitGroups(input, kAlphabet, 6);
  while (text.size() % 4 != 0) text.push_back('=');
  return text;
}

std::optional<std::string> Base64DecodeStrict(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  while (padding < 2 && padding < text.size() &&
         text[text.size() - 1 - padding] == '=') {
    ++padding;
  }
  std::string_view data = text.substr(0, text.size() - padding);
  std::string decoded;
  decoded.reserve(data.size() * 3 / 4);
  uint32_t bits = 0;
  int bit_count = 0;
  for (char c : data) {
    int value = SextetValue(c);
    if (value < 0) return std::nullopt;  // "=" inside the text lands here too.
    bits = (bits << 6) | static_cast<uint32_t>(value);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      decoded.push_back(static_cast<char>(bits >> bit_count));
      bits &= (1u << bit_count) - 1;
    }
  }
  // Padding leaves two or four bits over; a canonical text has them zero.
  if (bits != 0) return std::nullopt;
  return decoded;
}

}  // namespace kit
