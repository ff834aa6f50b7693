#include "kit/win/launch_process.h"

#include <windows.h>

#include <string>

namespace kit {

OwnedHandle LaunchProcess(const CommandLineArgs& command_line,
                          const LaunchOptions& options) {
  // CreateProcessW may write into the command line, so it gets a copy.
  std::wstring text = command_line.ToString();
  STARTUPINFOW startup_info = {};
  startup_info.cb = sizeof(startup_info);
  PROCESS_INFORMATION process_info = {};
  if (!::CreateProcessW(nullptr, text.data(), nullptr, nullptr,
                        /*bInheritHandles=*/FALSE, 0, nullptr, nullptr,
                        &startup_info, &process_info)) {
    return OwnedHandle();
  }
  OwnedHandle thread(process_info.hThread);
  return OwnedHandle(process_info.hProcess);
}

}  // namespace kit
