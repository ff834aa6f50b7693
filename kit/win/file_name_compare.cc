#include "kit/win/file_name_compare.h"

#include <windows.h>

namespace kit {
namespace {

wchar_t UpperCase(wchar_t c) {
  if (c == L'\0') return c;
  // Given a character in its low word (and a zero high word), CharUpperW
  // converts that one character and returns it the same way.
  return static_cast<wchar_t>(reinterpret_cast<ULONG_PTR>(
      ::CharUpperW(reinterpret_cast<wchar_t*>(static_cast<ULONG_PTR>(c)))));
}

}  // namespace

bool FileNamesEqualIgnoringCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperCase(a[i]) != UpperCase(b[i])) return false;
  }
  return true;
}

}  // namespace kit
