#ifndef KIT_STRING_CONVERSIONS_H_
#define KIT_STRING_CONVERSIONS_H_

#include <string>
#include <string_view>

namespace kit {

// Conversions between UTF-8 and wide text (UTF-16 on Windows, UTF-32
// elsewhere). Invalid input (a broken sequence, a lone surrogate) becomes
// U+FFFD; the Strict forms report it instead.
std::wstring UTF8ToWide(std::string_view utf8);
std::string WideToUTF8(std::wstring_view wide);
bool UTF8ToWideStrict(std::string_view utf8, std::wstring* out);
bool WideToUTF8Strict(std::wstring_view wide, std::string* out);

// ASCII-only helpers: other characters pass through unchanged.
std::wstring ASCIIToWide(std::string_view ascii);
std::string ToLowerASCII(std::string_view text);
std::wstring ToLowerASCII(std::wstring_view text);
bool EqualsCaseInsensitiveASCII(std::wstring_view a, std::wstring_view b);
bool EqualsCaseInsensitiveASCII(std::string_view a, std::string_view b);
bool StartsWithCaseInsensitiveASCII(std::wstring_view text,
                                    std::wstring_view prefix);
bool EndsWithCaseInsensitiveASCII(std::wstring_view text,
                                  std::wstring_view suffix);

}  // namespace kit

#endif  // KIT_STRING_CONVERSIONS_H_
