#include "kit/win/system_library.h"

#include <string>
#include <utility>

namespace kit {

SystemLibrary::SystemLibrary(std::wstring_view file_name) {
  if (file_name.empty() ||
      file_name.find_first_of(L"\\/:") != std::wstring_view::npos) {
    load_error_ = ERROR_INVALID_PARAMETER;
    return;
  }
  const std::wstring name(file_name);
  module_ =
      ::LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module_) load_error_ = ::GetLastError();
}

SystemLibrary::SystemLibrary(SystemLibrary&& other) noexcept
    : module_(std::exchange(other.module_, nullptr)),
      load_error_(other.load_error_) {}

SystemLibrary& SystemLibrary::operator=(SystemLibrary&& other) noexcept {
  if (this != &other) {
    if (module_) ::FreeLibrary(module_);
    module_ = std::exchange(other.module_, nullptr);
    load_error_ = other.load_error_;
  }
  return *this;
}

SystemLibrary::~SystemLibrary() {
  if (module_) ::FreeLibrary(module_);
}

FARPROC SystemLibrary::GetProcAddressOrNull(const char* name) const {
  return module_ ? ::GetProcAddress(module_, name) : nullptr;
}

}  // namespace kit
