// A program for tests of how processes are started: it writes, one
// "name=value" line each, how its window was asked to show, whether the busy
// cursor was turned off, its current directory and whether it runs in a job,
// into the file named by its switch "record-file". Given "event-handle" (a
// decimal handle value), it signals that event, which it can only do when the
// handle was inherited, and records whether that worked.

#include <windows.h>

#include <cwchar>
#include <string>

#include "kit/command_line_args.h"
#include "kit/string_conversions.h"

namespace {

bool WriteWholeFile(const std::wstring& path, const std::string& text) {
  // A temporary name first, so that a test never reads the file half written.
  const std::wstring partial = path + L".partial";
  HANDLE file = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool wrote =
      ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written,
                  nullptr) &&
      written == text.size();
  ::CloseHandle(file);
  return wrote && ::MoveFileExW(partial.c_str(), path.c_str(),
                                MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

int wmain() {
  const kit::CommandLineArgs command_line =
      kit::CommandLineArgs::ForCurrentProcess();
  const std::wstring path = command_line.GetSwitchValue("record-file");
  if (path.empty()) return 1;

  STARTUPINFOW startup_info = {};
  startup_info.cb = sizeof(startup_info);
  ::GetStartupInfoW(&startup_info);
  std::string report = "show=";
  report += (startup_info.dwFlags & STARTF_USESHOWWINDOW)
                ? std::to_string(startup_info.wShowWindow)
                : "default";
  report += "\nfeedback_off=";
  report += (startup_info.dwFlags & STARTF_FORCEOFFFEEDBACK) ? "1" : "0";

  wchar_t directory[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, directory);
  report += "\ndirectory=" + kit::WideToUTF8(directory);

  BOOL in_job = FALSE;
  ::IsProcessInJob(::GetCurrentProcess(), nullptr, &in_job);
  report += in_job ? "\nin_job=1" : "\nin_job=0";

  const std::wstring event = command_line.GetSwitchValue("event-handle");
  if (!event.empty()) {
    const auto handle =
        static_cast<uintptr_t>(std::wcstoull(event.c_str(), nullptr, 10));
    report += ::SetEvent(reinterpret_cast<HANDLE>(handle)) ? "\nevent=1"
                                                           : "\nevent=0";
  }
  report += "\n";
  return WriteWholeFile(path, report) ? 0 : 2;
}
