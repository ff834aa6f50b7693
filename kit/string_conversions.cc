#include "kit/string_conversions.h"

#include <cstdint>

namespace kit {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `*pos`; false for a malformed sequence (then skips
// one byte).
bool DecodeUTF8(std::string_view in, size_t* pos, char32_t* cp) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(in[i]); };
  uint8_t lead = byte(*pos);
  if (lead < 0x80) {
    *cp = lead;
    ++*pos;
    return true;
  }
  size_t length;
  char32_t value, min;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, min = 0x10000;
  } else {
    ++*pos;
    return false;
  }
  if (in.size() - *pos < length) {
    ++*pos;
    return false;
  }
  for (size_t i = 1; i < length; ++i) {
    uint8_t next = byte(*pos + i);
    if ((next & 0xC0) != 0x80) {
      ++*pos;
      return false;
    }
    value = (value << 6) | (next & 0x3F);
  }
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++*pos;
    return false;
  }
  *cp = value;
  *pos += length;
  return true;
}

void AppendWide(char32_t cp, std::wstring* out) {
  if constexpr (sizeof(wchar_t) == 2) {
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out->push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      out->push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
      return;
    }
  }
  out->push_back(static_cast<wchar_t>(cp));
}

bool DecodeWide(std::wstring_view in, size_t* pos, char32_t* cp) {
  char32_t unit = static_cast<char32_t>(in[*pos]);
  if constexpr (sizeof(wchar_t) == 2) unit &= 0xFFFF;
  ++*pos;
  if (unit >= 0xD800 && unit <= 0xDBFF && sizeof(wchar_t) == 2) {
    if (*pos < in.size()) {
      char32_t low = static_cast<char32_t>(in[*pos]) & 0xFFFF;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        ++*pos;
        *cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        return true;
      }
    }
    return false;
  }
  if ((unit >= 0xD800 && unit <= 0xDFFF) || unit > 0x10FFFF) return false;
  *cp = unit;
  return true;
}

void AppendUTF8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

template <typename T>
T LowerASCII(T c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<T>(c + ('a' - 'A')) : c;
}

template <typename View>
bool EqualsNoCase(View a, View b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerASCII(a[i]) != LowerASCII(b[i])) return false;
  }
  return true;
}

}  // namespace

bool UTF8ToWideStrict(std::string_view utf8, std::wstring* out) {
  out->clear();
  out->reserve(utf8.size());
  bool valid = true;
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp;
    if (!DecodeUTF8(utf8, &pos, &cp)) {
      valid = false;
      cp = kReplacement;
    }
    AppendWide(cp, out);
  }
  return valid;
}

bool WideToUTF8Strict(std::wstring_view wide, std::string* out) {
  out->clear();
  out->reserve(wide.size());
  bool valid = true;
  for (size_t pos = 0; pos < wide.size();) {
    char32_t cp;
    if (!DecodeWide(wide, &pos, &cp)) {
      valid = false;
      cp = kReplacement;
    }
    AppendUTF8(cp, out);
  }
  return valid;
}

std::wstring UTF8ToWide(std::string_view utf8) {
  std::wstring out;
  UTF8ToWideStrict(utf8, &out);
  return out;
}

std::string WideToUTF8(std::wstring_view wide) {
  std::string out;
  WideToUTF8Strict(wide, &out);
  return out;
}

std::wstring ASCIIToWide(std::string_view ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

std::string ToLowerASCII(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerASCII(c);
  return out;
}

std::wstring ToLowerASCII(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& c : out) c = LowerASCII(c);
  return out;
}

bool EqualsCaseInsensitiveASCII(std::wstring_view a, std::wstring_view b) {
  return EqualsNoCase(a, b);
}

bool EqualsCaseInsensitiveASCII(std::string_view a, std::string_view b) {
  return EqualsNoCase(a, b);
}

bool StartsWithCaseInsensitiveASCII(std::wstring_view text,
                                    std::wstring_view prefix) {
  return text.size() >= prefix.size() &&
         EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithCaseInsensitiveASCII(std::wstring_view text,
                                  std::wstring_view suffix) {
  return text.size() >= suffix.size() &&
         EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace kit
