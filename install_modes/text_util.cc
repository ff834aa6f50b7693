#include "install_modes/text_util.h"

#include <cstdint>
#include <limits>

#include "kit/string_conversions.h"

namespace install_modes {

namespace {
constexpr size_t kMaxUnits = std::numeric_limits<int32_t>::max();
}  // namespace

std::wstring Utf8ToUtf16(std::string_view text) {
  if (text.empty() || text.size() > kMaxUnits) return {};
  return kit::UTF8ToWide(text);
}

std::string Utf16ToUtf8(std::wstring_view text) {
  if (text.empty() || text.size() > kMaxUnits) return {};
  return kit::WideToUTF8(text);
}

}  // namespace install_modes
