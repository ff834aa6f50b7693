#include "kit/win/system_directory.h"

#include <windows.h>

#include <string_view>

namespace kit {

PathName SystemDirectory() {
  wchar_t directory[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(directory, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return PathName();
  return PathName(std::wstring_view(directory, length));
}

}  // namespace kit
