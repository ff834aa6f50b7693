#ifndef KIT_ENCODING_BASE64_STRICT_H_
#define KIT_ENCODING_BASE64_STRICT_H_

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Decodes standard base64 (the "+/" alphabet) without leniency: the length is a
// multiple of four, "=" appears only as one or two final padding characters,
// white space is an error, and the bits that padding leaves over are zero, so
// every byte string has exactly one accepted text. Returns none for anything
// else.
std::optional<std::string> DecodeBase64Strict(std::string_view text);

}  // namespace kit

#endif  // KIT_ENCODING_BASE64_STRICT_H_
