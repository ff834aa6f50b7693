#ifndef KIT_TESTING_DIRECTORY_LINK_WIN_H_
#define KIT_TESTING_DIRECTORY_LINK_WIN_H_

// Test support for file code: planting a directory link, which Wine cannot
// make through the Windows call.

#include <windows.h>

#include <string>

#include "kit/path_name.h"
#include "kit/string_conversions.h"

namespace kit::test_support {

// Makes `link` a link to the directory `target`. Windows makes it itself
// (developer mode or the privilege needed); Wine reports success without making
// anything, so there the host's own `ln -s` is started (Wine runs host
// programs) on the host names of both paths.
inline bool PlantDirectoryLink(const PathName& link, const PathName& target) {
  auto is_link = [&link] {
    const DWORD attributes = ::GetFileAttributesW(link.value().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  };
  constexpr DWORD kAllowUnprivileged =
      0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  if (::CreateSymbolicLinkW(
          link.value().c_str(), target.value().c_str(),
          SYMBOLIC_LINK_FLAG_DIRECTORY | kAllowUnprivileged) &&
      is_link()) {
    return true;
  }
  using ToHostName = char*(__cdecl*)(const wchar_t*);
  const auto to_host_name =
      reinterpret_cast<ToHostName>(reinterpret_cast<void*>(::GetProcAddress(
          ::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!to_host_name) return false;
  auto host_name = [to_host_name](const PathName& path) {
    char* name = to_host_name(path.value().c_str());
    if (!name) return std::wstring();
    std::wstring result = UTF8ToWide(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return result;
  };
  std::wstring command =
      L"ln -s \"" + host_name(target) + L"\" \"" + host_name(link) + L"\"";
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(L"Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE,
                        0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  // A host program started this way gives Wine no process handle to wait on;
  // poll instead.
  for (int i = 0; i < 500 && !is_link(); ++i) ::Sleep(10);
  if (process.hProcess) ::CloseHandle(process.hProcess);
  if (process.hThread) ::CloseHandle(process.hThread);
  return is_link();
}

}  // namespace kit::test_support

#endif  // KIT_TESTING_DIRECTORY_LINK_WIN_H_
