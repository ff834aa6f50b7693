#ifndef KIT_WIN_SYSTEM_LIBRARY_H_
#define KIT_WIN_SYSTEM_LIBRARY_H_

#include <windows.h>

#include <string_view>

#include "kit/win/loaded_library.h"

namespace kit {

// A library of the system loaded from the System32 directory only, never
// from the program's directory, the current directory or PATH, where a
// planted copy could stand in for it. Freed when the owner goes away.
class SystemLibrary : public LoadedLibrary {
 public:
  // `file_name` is a plain file name such as "cabinet.dll"; a name holding
  // a path separator or a drive is refused (ERROR_INVALID_PARAMETER).
  explicit SystemLibrary(std::wstring_view file_name);

 private:
  static Load LoadFromSystem32(std::wstring_view file_name);
};

}  // namespace kit

#endif  // KIT_WIN_SYSTEM_LIBRARY_H_
