#include "kit/string_placeholders.h"

namespace kit {

std::wstring ReplaceStringPlaceholders(
    std::wstring_view format, std::span<const std::wstring> substitutions) {
  std::wstring result;
  result.reserve(format.size());
  for (size_t i = 0; i < format.size(); ++i) {
    const wchar_t c = format[i];
    if (c != L'$' || i + 1 == format.size()) {
      result.push_back(c);
      continue;
    }
    const wchar_t next = format[i + 1];
    if (next == L'$') {
      result.push_back(L'$');
      ++i;
      continue;
    }
    const size_t index = next >= L'1' && next <= L'9'
                             ? static_cast<size_t>(next - L'1')
                             : substitutions.size();
    if (index < substitutions.size()) {
      result.append(substitutions[index]);
      ++i;
    } else {
      result.push_back(c);
    }
  }
  return result;
}

}  // namespace kit
