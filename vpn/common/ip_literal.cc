#include "vpn/common/ip_literal.h"

#include <utility>
#include <vector>

#include "absl/strings/str_format.h"

namespace vpn {
namespace {

// Anything above this is out of range for every part, so reading stops growing
// there and arbitrarily long digit runs cannot overflow.
constexpr uint64_t kTooLarge = uint64_t{1} << 32;

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One part of an IPv4 host: decimal, "0x"/"0X" hexadecimal (digits may be
// absent) or "0"-prefixed octal. The value saturates at kTooLarge.
std::optional<uint64_t> ParseIPv4Number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' &&
      (part[1] == 'x' || part[1] == 'X')) {
    part.remove_prefix(2);
    radix = 16;
  } else if (part.size() >= 2 && part[0] == '0') {
    part.remove_prefix(1);
    radix = 8;
  }
  uint64_t value = 0;
  for (char c : part) {
    int digit = DigitValue(c);
    if (digit < 0 || digit >= radix) return std::nullopt;
    value = value * radix + digit;
    if (value > kTooLarge) value = kTooLarge;
  }
  return value;
}

std::vector<std::string_view> SplitAtDots(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t dot;
  while ((dot = text.find('.')) != std::string_view::npos) {
    parts.push_back(text.substr(0, dot));
    text.remove_prefix(dot + 1);
  }
  parts.push_back(text);
  return parts;
}

std::optional<uint32_t> ParseIPv4(std::string_view text) {
  std::vector<std::string_view> parts = SplitAtDots(text);
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<uint64_t> numbers;
  for (std::string_view part : parts) {
    std::optional<uint64_t> number = ParseIPv4Number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  for (size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // The last number fills the bytes the others left over.
  size_t leading = numbers.size() - 1;
  if (numbers.back() >= (uint64_t{1} << (8 * (4 - leading))))
    return std::nullopt;
  uint64_t address = numbers.back();
  for (size_t i = 0; i < leading; ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<uint32_t>(address);
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The IPv6 host rules of URLs, without the brackets: up to eight hexadecimal
// pieces, one "::" run of zero pieces, and an optional dotted-decimal IPv4 tail
// in the last two pieces.
std::optional<std::array<uint16_t, 8>> ParseIPv6(std::string_view text) {
  std::array<uint16_t, 8> address = {};
  size_t piece_index = 0;
  std::optional<size_t> compress;
  size_t pointer = 0;
  auto at = [&](size_t i) { return i < text.size() ? text[i] : '\0'; };
  auto at_end = [&] { return pointer >= text.size(); };

  if (at(pointer) == ':') {
    if (at(pointer + 1) != ':') return std::nullopt;
    pointer += 2;
    compress = ++piece_index;
  }
  while (!at_end()) {
    if (piece_index == 8) return std::nullopt;
    if (text[pointer] == ':') {
      if (compress) return std::nullopt;
      ++pointer;
      compress = ++piece_index;
      continue;
    }
    uint32_t value = 0;
    size_t length = 0;
    while (length < 4 && !at_end() && DigitValue(text[pointer]) >= 0) {
      value = value * 0x10 + DigitValue(text[pointer]);
      ++pointer;
      ++length;
    }
    if (at(pointer) == '.') {
      if (length == 0) return std::nullopt;
      pointer -= length;
      if (piece_index > 6) return std::nullopt;
      int numbers_seen = 0;
      while (!at_end()) {
        if (numbers_seen > 0) {
          if (text[pointer] != '.' || numbers_seen >= 4) return std::nullopt;
          ++pointer;
        }
        if (!IsDecimalDigit(at(pointer))) return std::nullopt;
        std::optional<uint32_t> ipv4_piece;
        while (IsDecimalDigit(at(pointer))) {
          uint32_t number = text[pointer] - '0';
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return std::nullopt;  // No leading zeros in the embedded form.
          } else {
            ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255) return std::nullopt;
          ++pointer;
        }
        address[piece_index] =
            static_cast<uint16_t>(address[piece_index] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(pointer) == ':') {
      ++pointer;
      if (at_end()) return std::nullopt;
    } else if (!at_end()) {
      return std::nullopt;
    }
    address[piece_index] = static_cast<uint16_t>(value);
    ++piece_index;
  }
  if (compress) {
    size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return std::nullopt;
  }
  return address;
}

}  // namespace

std::optional<IpLiteral> ParseIpLiteral(std::string_view text) {
  IpLiteral literal;
  if (text.find(':') != std::string_view::npos) {
    std::optional<std::array<uint16_t, 8>> ipv6 = ParseIPv6(text);
    if (!ipv6) return std::nullopt;
    literal.family = IpLiteral::Family::kIPv6;
    literal.ipv6 = *ipv6;
    return literal;
  }
  std::optional<uint32_t> ipv4 = ParseIPv4(text);
  if (!ipv4) return std::nullopt;
  literal.ipv4 = *ipv4;
  return literal;
}

std::string FormatIPv4(uint32_t address) {
  return absl::StrFormat("%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF,
                         (address >> 8) & 0xFF, address & 0xFF);
}

}  // namespace vpn
