#ifndef INSTALL_MODES_TEXT_UTIL_H_
#define INSTALL_MODES_TEXT_UTIL_H_

// UTF-8 and UTF-16 conversion with the install-modes layer's limits: empty or
// over-long input (more than 2^31 - 1 units) gives an empty result; invalid
// sequences become U+FFFD.

#include <string>
#include <string_view>

namespace install_modes {

std::wstring Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::wstring_view text);

}  // namespace install_modes

#endif  // INSTALL_MODES_TEXT_UTIL_H_
