#ifndef KIT_ENCODING_BASE64_H_
#define KIT_ENCODING_BASE64_H_

// Standard base64 (RFC 4648, the "+/" alphabet, "=" padding): one encoder, and
// a strict decoder for text that must have exactly one accepted form.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kit {

// Base64 of `input`, padded with "=" to a multiple of four characters.
std::string Base64Encode(std::span<const uint8_t> input);

// Decodes base64 without leniency: the length is a multiple of four, "="
// appears only as one or two final padding characters, white space is an
// error, and the bits that padding leaves over are zero, so every byte string
// has exactly one accepted text (the one Base64Encode writes). Returns none for
// anything else.
std::optional<std::string> Base64DecodeStrict(std::string_view text);

}  // namespace kit

#endif  // KIT_ENCODING_BASE64_H_
