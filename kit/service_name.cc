#include "kit/service_name.h"

namespace kit {
namespace {

bool IsServiceNameWhiteSpace(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' ||
         c == L'\r';
}

}  // namespace

std::wstring ServiceNameFromDisplayName(std::wstring_view display_name) {
  std::wstring name;
  name.reserve(display_name.size());
  for (wchar_t c : display_name) {
    if (!IsServiceNameWhiteSpace(c)) name += c;
  }
  return name;
}

}  // namespace kit
