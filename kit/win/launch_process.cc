#include "kit/win/launch_process.h"

#include <windows.h>
// userenv.h needs the types of windows.h.
#include <userenv.h>

#include <string>

namespace kit {
namespace {

// CreateProcessAsUserW with the user's own environment: the caller's may be
// LocalSystem's, whose variables (the profile, the temporary directory) point
// at the system's folders.
BOOL CreateProcessAsUser(HANDLE token, wchar_t* command_line,
                         STARTUPINFOW* startup_info,
                         PROCESS_INFORMATION* process_info) {
  void* environment = nullptr;
  if (!::CreateEnvironmentBlock(&environment, token, /*bInherit=*/FALSE)) {
    return FALSE;
  }
  // The desktop the signed-in user sees, whatever the caller's is.
  wchar_t desktop[] = L"winsta0\\default";
  startup_info->lpDesktop = desktop;
  const BOOL started = ::CreateProcessAsUserW(
      token, nullptr, command_line, nullptr, nullptr,
      /*bInheritHandles=*/FALSE, CREATE_UNICODE_ENVIRONMENT, environment,
      nullptr, startup_info, process_info);
  const DWORD error = ::GetLastError();
  ::DestroyEnvironmentBlock(environment);
  ::SetLastError(error);
  return started;
}

}  // namespace

OwnedHandle LaunchProcess(const CommandLineArgs& command_line,
                          const LaunchOptions& options) {
  // CreateProcessW may write into the command line, so it gets a copy.
  std::wstring text = command_line.ToString();
  STARTUPINFOW startup_info = {};
  startup_info.cb = sizeof(startup_info);
  PROCESS_INFORMATION process_info = {};
  const BOOL started =
      options.as_user ? CreateProcessAsUser(options.as_user, text.data(),
                                            &startup_info, &process_info)
                      : ::CreateProcessW(nullptr, text.data(), nullptr, nullptr,
                                         /*bInheritHandles=*/FALSE, 0, nullptr,
                                         nullptr, &startup_info, &process_info);
  if (!started) return OwnedHandle();
  OwnedHandle thread(process_info.hThread);
  return OwnedHandle(process_info.hProcess);
}

}  // namespace kit
