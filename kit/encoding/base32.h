#ifndef KIT_ENCODING_BASE32_H_
#define KIT_ENCODING_BASE32_H_

// Base32 encoding with the RFC 4648 alphabet, with or without padding.

#include <cstdint>
#include <span>
#include <string>

namespace kit {

// Whether Base32Encode pads its text with "=" to a multiple of eight
// characters.
enum class Base32EncodePolicy : int {
  kIncludePadding = 0,
  kOmitPadding = 1,
};

// RFC 4648 base32 ("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567") of `input`, five bits
// per character from the most significant bit of the first byte on; the last
// character is filled up with zero bits. A policy other than the two above
// is a programming error and ends the process.
std::string Base32Encode(std::span<const uint8_t> input,
                         Base32EncodePolicy policy);

}  // namespace kit

#endif  // KIT_ENCODING_BASE32_H_
