#include "install_modes/environment_win.h"

#include <windows.h>

#include "install_modes/text_util.h"

namespace install_modes {

std::wstring GetEnvironmentString(const wchar_t* name) {
  const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(name, value.data(), size);
  // Zero is a failure; a length not below the size means the variable grew in
  // between.
  if (length == 0 || length >= size) return {};
  value.resize(length);
  return value;
}

std::string GetEnvironmentStringUtf8(std::string_view name) {
  return Utf16ToUtf8(GetEnvironmentString(Utf8ToUtf16(name).c_str()));
}

}  // namespace install_modes
