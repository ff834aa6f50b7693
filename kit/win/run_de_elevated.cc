#include "kit/win/run_de_elevated.h"

#include <windows.h>
// userenv.h needs the types of windows.h.
#include <userenv.h>

#include <string>

#include "kit/win/launch_process.h"

namespace kit {
namespace {

// The process behind the user's shell, or 0 when the desktop has none.
DWORD ShellProcessId() {
  // Touching the desktop first makes a session that has not shown one yet
  // start its shell, as Wine's does on demand.
  ::GetDesktopWindow();
  HWND window = ::GetShellWindow();
  if (window == nullptr) window = ::FindWindowW(L"Shell_TrayWnd", nullptr);
  DWORD process_id = 0;
  if (window != nullptr) ::GetWindowThreadProcessId(window, &process_id);
  return process_id;
}

// A primary token of the shell's user, or the error that kept it back.
DWORD DuplicateShellToken(OwnedHandle* primary) {
  const DWORD process_id = ShellProcessId();
  if (process_id == 0) return ERROR_INVALID_WINDOW_HANDLE;
  const OwnedHandle shell(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!shell.is_valid()) return ::GetLastError();
  HANDLE raw_token = nullptr;
  if (!::OpenProcessToken(shell.get(), TOKEN_DUPLICATE, &raw_token)) {
    return ::GetLastError();
  }
  const OwnedHandle token(raw_token);
  HANDLE raw_primary = nullptr;
  constexpr DWORD kAccess = TOKEN_QUERY | TOKEN_DUPLICATE |
                            TOKEN_ASSIGN_PRIMARY | TOKEN_IMPERSONATE |
                            TOKEN_ADJUST_DEFAULT | TOKEN_ADJUST_SESSIONID;
  if (!::DuplicateTokenEx(token.get(), kAccess, nullptr, SecurityImpersonation,
                          TokenPrimary, &raw_primary)) {
    return ::GetLastError();
  }
  primary->reset(raw_primary);
  return ERROR_SUCCESS;
}

// CreateProcessWithTokenW with the user's own environment, not the caller's.
DWORD CreateProcessWithToken(HANDLE token, const CommandLineArgs& command_line,
                             OwnedHandle* process) {
  void* environment = nullptr;
  if (!::CreateEnvironmentBlock(&environment, token, /*bInherit=*/FALSE)) {
    return ::GetLastError();
  }
  // The call may write into the command line, so it gets a copy.
  std::wstring text = command_line.ToString();
  STARTUPINFOW startup_info = {};
  startup_info.cb = sizeof(startup_info);
  PROCESS_INFORMATION process_info = {};
  const BOOL started = ::CreateProcessWithTokenW(
      token, 0, nullptr, text.data(), CREATE_UNICODE_ENVIRONMENT, environment,
      nullptr, &startup_info, &process_info);
  const DWORD error = started ? ERROR_SUCCESS : ::GetLastError();
  ::DestroyEnvironmentBlock(environment);
  if (!started) return error;
  const OwnedHandle thread(process_info.hThread);
  process->reset(process_info.hProcess);
  return ERROR_SUCCESS;
}

}  // namespace

DWORD RunDeElevated(const CommandLineArgs& command_line, OwnedHandle* process) {
  OwnedHandle token;
  const DWORD token_error = DuplicateShellToken(&token);
  if (token_error != ERROR_SUCCESS) return token_error;
  if (CreateProcessWithToken(token.get(), command_line, process) ==
      ERROR_SUCCESS) {
    return ERROR_SUCCESS;
  }
  LaunchOptions options;
  options.as_user = token.get();
  *process = LaunchProcess(command_line, options);
  return process->is_valid() ? ERROR_SUCCESS : ::GetLastError();
}

}  // namespace kit
