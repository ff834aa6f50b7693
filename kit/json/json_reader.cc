#include "kit/json/json_reader.h"

#include <cmath>
#include <cstdint>

#include "absl/strings/numbers.h"
#include "absl/strings/str_format.h"

namespace kit {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The offset of the first byte that does not begin a well-formed UTF-8
// sequence of a Unicode scalar value (no overlong forms, no surrogates,
// nothing above U+10FFFF), or npos.
size_t FindInvalidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t lead = static_cast<uint8_t>(text[i]);
    size_t length;
    uint8_t second_min = 0x80, second_max = 0xBF;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) second_min = 0xA0;
      if (lead == 0xED) second_max = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) second_min = 0x90;
      if (lead == 0xF4) second_max = 0x8F;
    } else {
      return i;
    }
    if (text.size() - i < length) return i;
    const uint8_t second = static_cast<uint8_t>(text[i + 1]);
    if (second < second_min || second > second_max) return i;
    for (size_t k = 2; k < length; ++k) {
      if (!IsContinuation(static_cast<uint8_t>(text[i + k]))) return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

void AppendUtf8(uint32_t code_point, std::string* out) {
  if (code_point < 0x80) {
    out->push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<JsonValue> Run(JsonError* error) {
    std::optional<JsonValue> result = Parse();
    if (!result && error) {
      error->message = message_;
      SetPosition(error);
    }
    return result;
  }

 private:
  std::optional<JsonValue> Parse() {
    const size_t invalid = FindInvalidUtf8(text_);
    if (invalid != std::string_view::npos) {
      Fail(invalid, "Invalid UTF-8.");
      return std::nullopt;
    }
    JsonValue value;
    if (!SkipBlanks()) return std::nullopt;
    if (AtEnd()) {
      Fail(pos_, "No value.");
      return std::nullopt;
    }
    if (!ParseValue(0, &value) || !SkipBlanks()) return std::nullopt;
    if (!AtEnd()) {
      Fail(pos_, "Unexpected data after the value.");
      return std::nullopt;
    }
    return value;
  }

  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return text_[pos_]; }

  bool Fail(size_t offset, const char* message) {
    offset_ = offset;
    message_ = message;
    return false;
  }

  void SetPosition(JsonError* error) const {
    int line = 1, column = 1;
    for (size_t i = 0; i < offset_ && i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') continue;
      if (c == '\n' || c == '\r') {
        ++line;
        column = 1;
      } else if (!IsContinuation(static_cast<uint8_t>(c))) {
        ++column;
      }
    }
    error->line = line;
    error->column = column;
  }

  // Skips white space and comments; false at a comment that never ends.
  bool SkipBlanks() {
    while (!AtEnd()) {
      const char c = Peek();
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++pos_;
      } else if (text_.substr(pos_, 2) == "//") {
        const size_t end = text_.find_first_of("\r\n", pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end;
      } else if (text_.substr(pos_, 2) == "/*") {
        const size_t end = text_.find("*/", pos_ + 2);
        if (end == std::string_view::npos)
          return Fail(pos_, "Unterminated comment.");
        pos_ = end + 2;
      } else {
        break;
      }
    }
    return true;
  }

  bool ParseValue(int depth, JsonValue* out) {
    if (AtEnd()) return Fail(pos_, "Unexpected end of input.");
    const char c = Peek();
    if (c == '{') return ParseDict(depth + 1, out);
    if (c == '[') return ParseList(depth + 1, out);
    if (c == '"') {
      std::string text;
      if (!ParseString(&text)) return false;
      *out = JsonValue(std::move(text));
      return true;
    }
    if (c == '-' || IsDigit(c)) return ParseNumber(out);
    return ParseLiteral(out);
  }

  bool ParseList(int depth, JsonValue* out) {
    if (depth > kJsonMaxDepth) return Fail(pos_, "Nesting too deep.");
    ++pos_;
    JsonValue::List list;
    if (!SkipBlanks()) return false;
    if (!AtEnd() && Peek() == ']') {
      ++pos_;
      *out = JsonValue(std::move(list));
      return true;
    }
    for (;;) {
      JsonValue item;
      if (!ParseValue(depth, &item) || !SkipBlanks()) return false;
      list.push_back(std::move(item));
      if (AtEnd()) return Fail(pos_, "Unexpected end of input.");
      if (Peek() == ']') break;
      if (Peek() != ',') return Fail(pos_, "Expected ',' or ']'.");
      const size_t comma = pos_++;
      if (!SkipBlanks()) return false;
      if (!AtEnd() && Peek() == ']')
        return Fail(comma, "Trailing comma not allowed.");
    }
    ++pos_;
    *out = JsonValue(std::move(list));
    return true;
  }

  bool ParseDict(int depth, JsonValue* out) {
    if (depth > kJsonMaxDepth) return Fail(pos_, "Nesting too deep.");
    ++pos_;
    JsonValue::Dict dict;
    if (!SkipBlanks()) return false;
    if (!AtEnd() && Peek() == '}') {
      ++pos_;
      *out = JsonValue(std::move(dict));
      return true;
    }
    for (;;) {
      if (AtEnd()) return Fail(pos_, "Unexpected end of input.");
      if (Peek() != '"') return Fail(pos_, "Expected a quoted key.");
      std::string key;
      if (!ParseString(&key) || !SkipBlanks()) return false;
      if (AtEnd() || Peek() != ':') return Fail(pos_, "Expected ':'.");
      ++pos_;
      JsonValue member;
      if (!SkipBlanks() || !ParseValue(depth, &member) || !SkipBlanks())
        return false;
      // A repeated key keeps its last value.
      dict[std::move(key)] = std::move(member);
      if (AtEnd()) return Fail(pos_, "Unexpected end of input.");
      if (Peek() == '}') break;
      if (Peek() != ',') return Fail(pos_, "Expected ',' or '}'.");
      const size_t comma = pos_++;
      if (!SkipBlanks()) return false;
      if (!AtEnd() && Peek() == '}')
        return Fail(comma, "Trailing comma not allowed.");
    }
    ++pos_;
    *out = JsonValue(std::move(dict));
    return true;
  }

  // `count` hexadecimal digits at the position, as a number; -1 when they
  // are not there.
  int32_t ReadHex(int count) {
    if (text_.size() - pos_ < static_cast<size_t>(count)) return -1;
    int32_t value = 0;
    for (int i = 0; i < count; ++i) {
      const int digit = HexDigit(text_[pos_ + i]);
      if (digit < 0) return -1;
      value = value * 16 + digit;
    }
    pos_ += count;
    return value;
  }

  // After "\u": one code unit, or a surrogate pair written as two escapes.
  bool ParseUnicodeEscape(size_t escape, std::string* out) {
    const int32_t unit = ReadHex(4);
    if (unit < 0) return Fail(escape, "Invalid escape sequence.");
    if (unit >= 0xDC00 && unit <= 0xDFFF)
      return Fail(escape, "Invalid escape sequence.");
    if (unit < 0xD800 || unit > 0xDBFF) {
      AppendUtf8(static_cast<uint32_t>(unit), out);
      return true;
    }
    if (text_.substr(pos_, 2) != "\\u")
      return Fail(escape, "Invalid escape sequence.");
    pos_ += 2;
    const int32_t low = ReadHex(4);
    if (low < 0xDC00 || low > 0xDFFF)
      return Fail(escape, "Invalid escape sequence.");
    AppendUtf8(0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) +
                   (static_cast<uint32_t>(low) - 0xDC00),
               out);
    return true;
  }

  bool ParseEscape(std::string* out) {
    const size_t escape = pos_++;
    if (AtEnd()) return Fail(escape, "Invalid escape sequence.");
    const char c = text_[pos_++];
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out->push_back(c);
        return true;
      case 'b':
        out->push_back('\b');
        return true;
      case 'f':
        out->push_back('\f');
        return true;
      case 'n':
        out->push_back('\n');
        return true;
      case 'r':
        out->push_back('\r');
        return true;
      case 't':
        out->push_back('\t');
        return true;
      case 'u':
        return ParseUnicodeEscape(escape, out);
      case 'x': {
        const int32_t value = ReadHex(2);
        if (value < 0) return Fail(escape, "Invalid escape sequence.");
        AppendUtf8(static_cast<uint32_t>(value), out);
        return true;
      }
      default:
        return Fail(escape, "Invalid escape sequence.");
    }
  }

  bool ParseString(std::string* out) {
    const size_t start = pos_++;
    for (;;) {
      if (AtEnd()) return Fail(start, "Unterminated string.");
      const char c = Peek();
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c == '\\') {
        if (!ParseEscape(out)) return false;
        continue;
      }
      if (static_cast<uint8_t>(c) < 0x20 && c != '\r' && c != '\n')
        return Fail(pos_, "Control character in a string.");
      out->push_back(c);
      ++pos_;
    }
  }

  size_t SkipDigits() {
    const size_t start = pos_;
    while (!AtEnd() && IsDigit(Peek())) ++pos_;
    return pos_ - start;
  }

  bool ParseNumber(JsonValue* out) {
    const size_t start = pos_;
    if (Peek() == '-') ++pos_;
    if (!AtEnd() && Peek() == '0') {
      ++pos_;
    } else if (SkipDigits() == 0) {
      return Fail(start, "Invalid number.");
    }
    bool integral = true;
    if (!AtEnd() && Peek() == '.') {
      integral = false;
      ++pos_;
      if (SkipDigits() == 0) return Fail(start, "Invalid number.");
    }
    if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
      integral = false;
      ++pos_;
      if (!AtEnd() && (Peek() == '+' || Peek() == '-')) ++pos_;
      if (SkipDigits() == 0) return Fail(start, "Invalid number.");
    }
    if (!AtEnd() && (IsDigit(Peek()) || Peek() == '.'))
      return Fail(start, "Invalid number.");
    const std::string_view token = text_.substr(start, pos_ - start);
    int integer;
    if (integral && absl::SimpleAtoi(token, &integer)) {
      *out = JsonValue(integer);
      return true;
    }
    // Integers beyond the int range become real numbers.
    double real;
    if (!absl::SimpleAtod(token, &real) || !std::isfinite(real))
      return Fail(start, "Number out of range.");
    *out = JsonValue(real);
    return true;
  }

  bool ParseLiteral(JsonValue* out) {
    const std::string_view rest = text_.substr(pos_);
    if (rest.starts_with("true")) {
      *out = JsonValue(true);
      pos_ += 4;
    } else if (rest.starts_with("false")) {
      *out = JsonValue(false);
      pos_ += 5;
    } else if (rest.starts_with("null")) {
      *out = JsonValue();
      pos_ += 4;
    } else {
      return Fail(pos_, "Unexpected token.");
    }
    return true;
  }

  const std::string_view text_;
  size_t pos_ = 0;
  size_t offset_ = 0;
  const char* message_ = "";
};

}  // namespace

std::string JsonError::ToString() const {
  return absl::StrFormat("Line: %d, column: %d, %s", line, column, message);
}

std::optional<JsonValue> ReadJson(std::string_view text, JsonError* error) {
  if (text.starts_with(kByteOrderMark))
    text.remove_prefix(kByteOrderMark.size());
  return Parser(text).Run(error);
}

}  // namespace kit
