#ifndef KIT_WIN_LOADED_LIBRARY_H_
#define KIT_WIN_LOADED_LIBRARY_H_

// A library loaded from one file named by its full path, with the libraries
// it needs found only beside it and in the system's safe directories, and
// freed when its owner goes away.

#include <windows.h>

#include "kit/path_name.h"

namespace kit {

class LoadedLibrary {
 public:
  // LoadLibraryExW with LOAD_LIBRARY_SEARCH_DEFAULT_DIRS |
  // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR. A path that is not absolute (where the
  // current directory or the search path would choose the file) is refused
  // with ERROR_INVALID_PARAMETER.
  explicit LoadedLibrary(const PathName& full_path);
  LoadedLibrary(LoadedLibrary&& other) noexcept;
  LoadedLibrary& operator=(LoadedLibrary&& other) noexcept;
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;
  ~LoadedLibrary();

  bool is_loaded() const { return module_ != nullptr; }
  // 0 when loaded, else the Win32 error of the load.
  DWORD load_error() const { return load_error_; }
  HMODULE module() const { return module_; }

  // The export `name` as a function pointer of type `F`, or null (with the
  // thread's last error telling why).
  template <typename F>
  F GetFunction(const char* name) const {
    return reinterpret_cast<F>(
        reinterpret_cast<void*>(GetProcAddressOrNull(name)));
  }

 protected:
  // A load made by other rules: the module (null when the load failed with
  // `error`) becomes the owner's to free.
  struct Load {
    HMODULE module = nullptr;
    DWORD error = 0;
  };
  explicit LoadedLibrary(Load load)
      : module_(load.module), load_error_(load.error) {}

 private:
  FARPROC GetProcAddressOrNull(const char* name) const;

  HMODULE module_ = nullptr;
  DWORD load_error_ = 0;
};

}  // namespace kit

#endif  // KIT_WIN_LOADED_LIBRARY_H_
