#include "kit/win/loaded_library.h"

#include <utility>

namespace kit {

LoadedLibrary::LoadedLibrary(const PathName& full_path) {
  if (!full_path.IsAbsolute()) {
    load_error_ = ERROR_INVALID_PARAMETER;
    ::SetLastError(load_error_);
    return;
  }
  module_ = ::LoadLibraryExW(
      full_path.value().c_str(), nullptr,
      LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR);
  if (!module_) load_error_ = ::GetLastError();
}

LoadedLibrary::LoadedLibrary(LoadedLibrary&& other) noexcept
    : module_(std::exchange(other.module_, nullptr)),
      load_error_(other.load_error_) {}

LoadedLibrary& LoadedLibrary::operator=(LoadedLibrary&& other) noexcept {
  if (this != &other) {
    if (module_) ::FreeLibrary(module_);
    module_ = std::exchange(other.module_, nullptr);
    load_error_ = other.load_error_;
  }
  return *this;
}

LoadedLibrary::~LoadedLibrary() {
  if (module_) ::FreeLibrary(module_);
}

FARPROC LoadedLibrary::GetProcAddressOrNull(const char* name) const {
  if (!module_) {
    ::SetLastError(load_error_);
    return nullptr;
  }
  return ::GetProcAddress(module_, name);
}

}  // namespace kit
