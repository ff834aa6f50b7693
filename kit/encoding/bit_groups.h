#ifndef KIT_ENCODING_BIT_GROUPS_H_
#define KIT_ENCODING_BIT_GROUPS_H_

// The shared core of the Base32 and Base64 encoders: bytes written as text one
// group of bits at a time.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kit {

// `input` read as one string of bits from the most significant bit of the
// first byte on, cut into groups of `bits_per_character` bits (1 to 8), each
// written as its entry of `alphabet` (2^bits_per_character characters). The
// last group is filled up with zero bits; nothing is padded.
std::string EncodeBitGroups(std::span<const uint8_t> input,
                            std::string_view alphabet, int bits_per_character);

}  // namespace kit

#endif  // KIT_ENCODING_BIT_GROUPS_H_
