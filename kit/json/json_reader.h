#ifndef KIT_JSON_JSON_READER_H_
#define KIT_JSON_JSON_READER_H_

// Reads JSON text from outside (a preferences file) into a JsonValue, in one
// fixed dialect. Beyond standard JSON it accepts a leading UTF-8 byte-order
// mark, "//" and "/* */" comments, the escape "\x" with two hexadecimal digits
// (the character of that number, U+0000 to U+00FF, as UTF-8) and raw carriage
// returns and line feeds inside strings. It refuses trailing commas, every
// other raw control character inside strings, the escape "\v", invalid UTF-8
// anywhere, and nesting deeper than kJsonMaxDepth.

#include <optional>
#include <string>
#include <string_view>

#include "kit/json/json_value.h"

namespace kit {

// Lists and dictionaries nest at most this deep. The reader recurses once per
// level, so the bound also bounds its stack.
inline constexpr int kJsonMaxDepth = 200;

// Where and why reading stopped. Lines and columns count from 1; a column
// counts characters, and a line ends at a line feed, a carriage return or the
// pair of both.
struct JsonError {
  std::string message;
  int line = 0;
  int column = 0;

  // "Line: 3, column: 7, <message>"
  std::string ToString() const;
};

// The value the whole text holds (comments and white space may surround it),
// or nothing with `error` (optional) filled in.
std::optional<JsonValue> ReadJson(std::string_view text,
                                  JsonError* error = nullptr);

}  // namespace kit

#endif  // KIT_JSON_JSON_READER_H_
