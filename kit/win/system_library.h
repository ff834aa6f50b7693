#ifndef KIT_WIN_SYSTEM_LIBRARY_H_
#define KIT_WIN_SYSTEM_LIBRARY_H_

#include <windows.h>

#include <string_view>

namespace kit {

// A library of the system loaded from the System32 directory only, never
// from the program's directory, the current directory or PATH, where a
// planted copy could stand in for it. Freed when the owner goes away.
class SystemLibrary {
 public:
  // `file_name` is a plain file name such as "cabinet.dll"; a name holding
  // a path separator or a drive is refused (ERROR_INVALID_PARAMETER).
  explicit SystemLibrary(std::wstring_view file_name);
  SystemLibrary(SystemLibrary&& other) noexcept;
  SystemLibrary& operator=(SystemLibrary&& other) noexcept;
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;
  ~SystemLibrary();

  bool is_loaded() const { return module_ != nullptr; }
  // 0 when loaded, else the Win32 error of the load.
  DWORD load_error() const { return load_error_; }
  HMODULE module() const { return module_; }

  // The export `name` as a function pointer of type `F`, or null.
  template <typename F>
  F GetFunction(const char* name) const {
    return reinterpret_cast<F>(
        reinterpret_cast<void*>(GetProcAddressOrNull(name)));
  }

 private:
  FARPROC GetProcAddressOrNull(const char* name) const;

  HMODULE module_ = nullptr;
  DWORD load_error_ = 0;
};

}  // namespace kit

#endif  // KIT_WIN_SYSTEM_LIBRARY_H_
