#include "kit/win/system_library.h"

#include <string>

namespace kit {

SystemLibrary::SystemLibrary(std::wstring_view file_name)
    : LoadedLibrary(LoadFromSystem32(file_name)) {}

// static
LoadedLibrary::Load SystemLibrary::LoadFromSystem32(
    std::wstring_view file_name) {
  if (file_name.empty() ||
      file_name.find_first_of(L"\\/:") != std::wstring_view::npos) {
    return {.error = ERROR_INVALID_PARAMETER};
  }
  const std::wstring name(file_name);
  HMODULE module =
      ::LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return {.module = module, .error = module ? 0 : ::GetLastError()};
}

}  // namespace kit
