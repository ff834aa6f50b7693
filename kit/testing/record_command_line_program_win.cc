// A program for tests of starting processes: it writes its whole command line,
// as UTF-8, into the file named by its switch "record-file". The text goes to
// a temporary name first, so that a test polling for the file never reads it
// half written.

#include <windows.h>

#include <string>

#include "kit/command_line_args.h"
#include "kit/string_conversions.h"

int wmain() {
  const std::wstring path =
      kit::CommandLineArgs::ForCurrentProcess().GetSwitchValue("record-file");
  if (path.empty()) return 1;
  const std::string text = kit::WideToUTF8(::GetCommandLineW());
  const std::wstring partial = path + L".partial";
  HANDLE file = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  DWORD written = 0;
  const bool wrote =
      ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written,
                  nullptr) &&
      written == text.size();
  ::CloseHandle(file);
  if (!wrote) return 3;
  return ::MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)
             ? 0
             : 4;
}
