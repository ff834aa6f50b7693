// The runner: starts one command line, waits for it and prints how it ended,
// for scripts that drive Windows programs under Wine, where the host sees
// only the low byte of an exit code.
//
//   runner.exe <command line>             the rest of its own command line,
//                                         as written
//   runner.exe --command-file=<file>      the text of a UTF-8 file, as
//                                         stored (a stored uninstall command)
//
// Either may follow "--current-directory=<dir>" (the whole token quoted when
// <dir> holds a blank): the child starts in <dir>, as when a user runs it
// from there, while the runner stays where it is.
//
// Prints "exit code: N (0xXXXXXXXX)" from GetExitCodeProcess, then "peak
// working set: N KiB", the child's peak from GetProcessMemoryInfo (sampled
// while it runs as well: Wine answers for a running process only), or
// "unknown" when no answer came. Exits 0
// once the child has ended; 2 for a usage error, 3 when the child could not
// be started.

// psapi.h needs the types of windows.h, so the sorter must keep this order.
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "installer/setup/demo/child_command_line.h"
#include "kit/string_conversions.h"

namespace {

constexpr std::wstring_view kCommandFileSwitch = L"--command-file=";
constexpr std::wstring_view kCurrentDirectorySwitch = L"--current-directory=";

// How often the child's peak is sampled while it runs.
constexpr DWORD kSampleMilliseconds = 20;

bool ReadCommandFile(const std::wstring& path, std::wstring* command) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read) {
    text.append(buffer, read);
  }
  ::CloseHandle(file);
  std::wstring wide;
  if (!kit::UTF8ToWideStrict(text, &wide)) return false;
  *command = std::wstring(installer::TrimLineEnd(wide));
  return true;
}

SIZE_T PeakWorkingSet(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  if (!::GetProcessMemoryInfo(process, &counters, sizeof(counters))) return 0;
  return counters.PeakWorkingSetSize;
}

}  // namespace

int wmain() {
  // Lines end in LF alone: the output is read by scripts on the host.
  _setmode(_fileno(stdout), _O_BINARY);
  std::wstring_view rest = installer::TextAfterProgram(::GetCommandLineW());
  const std::optional<std::wstring> directory =
      installer::TakeLeadingOption(kCurrentDirectorySwitch, &rest);
  std::wstring command;
  if (rest.starts_with(kCommandFileSwitch)) {
    const std::wstring path(rest.substr(kCommandFileSwitch.size()));
    if (!ReadCommandFile(path, &command)) {
      std::fprintf(stderr, "runner: cannot read a command line from %s\n",
                   kit::WideToUTF8(path).c_str());
      return 2;
    }
  } else {
    command = rest;
  }
  if (command.empty()) {
    std::fprintf(stderr,
                 "usage: runner.exe [--current-directory=<dir>] "
                 "<command line> | --command-file=<file>\n");
    return 2;
  }

  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into the command line's buffer.
  std::wstring buffer = command;
  if (!::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr,
                        /*bInheritHandles=*/FALSE, 0, nullptr,
                        directory ? directory->c_str() : nullptr, &startup,
                        &process)) {
    const DWORD error = ::GetLastError();
    std::fprintf(stderr, "runner: cannot start %s: error %lu\n",
                 kit::WideToUTF8(command).c_str(), error);
    return 3;
  }
  ::CloseHandle(process.hThread);

  // A first sample at once: a program that ends within the first wait would
  // otherwise leave nothing to measure under Wine.
  SIZE_T peak = PeakWorkingSet(process.hProcess);
  while (::WaitForSingleObject(process.hProcess, kSampleMilliseconds) ==
         WAIT_TIMEOUT) {
    peak = std::max(peak, PeakWorkingSet(process.hProcess));
  }
  peak = std::max(peak, PeakWorkingSet(process.hProcess));
  DWORD exit_code = 0;
  const bool known = ::GetExitCodeProcess(process.hProcess, &exit_code);
  ::CloseHandle(process.hProcess);
  if (!known) {
    std::fprintf(stderr, "runner: the exit code of %s is unknown: error %lu\n",
                 kit::WideToUTF8(command).c_str(), ::GetLastError());
    return 3;
  }
  std::printf("exit code: %lu (0x%08lX)\n", exit_code, exit_code);
  if (peak) {
    std::printf("peak working set: %llu KiB\n",
                static_cast<unsigned long long>(peak >> 10));
  } else {
    std::printf("peak working set: unknown (not measurable)\n");
  }
  std::fflush(stdout);
  return 0;
}
