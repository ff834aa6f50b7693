#ifndef KIT_TESTING_DIRECTORY_LINK_WIN_H_
#define KIT_TESTING_DIRECTORY_LINK_WIN_H_

// Test support for file code: planting a directory link, which Wine cannot
// make through the Windows call.

#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "kit/path_name.h"
#include "kit/string_conversions.h"

namespace kit::test_support {

// Whether `path` is a link (a reparse point).
inline bool IsLink(const PathName& path) {
  const DWORD attributes = ::GetFileAttributesW(path.value().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Under Wine, which cannot make or remove a directory link through the
// Windows calls: starts the host's `program` (its Z: name) with
// `arguments`, each a path given by its host name, and polls until `done`
// (a host program gives Wine no process handle to wait on). False outside
// Wine or when `done` stays false.
template <typename Done>
bool RunOnHostUntil(const wchar_t* program, std::wstring_view name,
                    std::initializer_list<PathName> arguments, Done done) {
  using ToHostName = char*(__cdecl*)(const wchar_t*);
  const auto to_host_name =
      reinterpret_cast<ToHostName>(reinterpret_cast<void*>(::GetProcAddress(
          ::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!to_host_name) return false;
  std::wstring command(name);
  for (const PathName& path : arguments) {
    char* host_name = to_host_name(path.value().c_str());
    if (!host_name) return false;
    command += L" \"" + UTF8ToWide(host_name) + L"\"";
    ::HeapFree(::GetProcessHeap(), 0, host_name);
  }
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process)) {
    return false;
  }
  for (int i = 0; i < 500 && !done(); ++i) ::Sleep(10);
  if (process.hProcess) ::CloseHandle(process.hProcess);
  if (process.hThread) ::CloseHandle(process.hThread);
  return done();
}

// Makes `link` a link to the directory `target`. Windows makes it itself
// (developer mode or the privilege needed); Wine reports success without making
// anything, so there the host's own `ln -s` makes it.
inline bool PlantDirectoryLink(const PathName& link, const PathName& target) {
  constexpr DWORD kAllowUnprivileged =
      0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  if (::CreateSymbolicLinkW(
          link.value().c_str(), target.value().c_str(),
          SYMBOLIC_LINK_FLAG_DIRECTORY | kAllowUnprivileged) &&
      IsLink(link)) {
    return true;
  }
  return RunOnHostUntil(L"Z:\\bin\\ln", L"ln -s", {target, link},
                        [&link] { return IsLink(link); });
}

// Removes the directory link `link`, not what it leads to. Windows removes
// it itself; Wine would remove the (empty) directory it leads to and leave
// the link, so there the host's own `rm` removes it.
inline bool RemoveDirectoryLink(const PathName& link) {
  auto gone = [&link] {
    return ::GetFileAttributesW(link.value().c_str()) ==
           INVALID_FILE_ATTRIBUTES;
  };
  return RunOnHostUntil(L"Z:\\bin\\rm", L"rm", {link}, gone) ||
         (::RemoveDirectoryW(link.value().c_str()) && gone());
}

}  // namespace kit::test_support

#endif  // KIT_TESTING_DIRECTORY_LINK_WIN_H_
