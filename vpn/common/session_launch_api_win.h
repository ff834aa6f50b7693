#ifndef VPN_COMMON_SESSION_LAUNCH_API_WIN_H_
#define VPN_COMMON_SESSION_LAUNCH_API_WIN_H_

// The system calls that start a program inside the signed-in users' sessions,
// as a seam: Wine shows no other users, so tests put a recording fake in place.

#include <windows.h>

#include <string>
#include <vector>

#include "kit/command_line_args.h"
#include "kit/win/owned_handle.h"

namespace vpn {

// One running process, as a process snapshot lists it.
struct ProcessEntry {
  DWORD id = 0;
  // The executable's file name without its directory, as the system spells
  // it.
  std::wstring exe_file;
};

class SessionLaunchApi {
 public:
  virtual ~SessionLaunchApi() = default;

  // CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS) walked with Process32FirstW
  // and Process32NextW: every running process, in the snapshot's order.
  // Empty when no snapshot can be taken.
  virtual std::vector<ProcessEntry> ListProcesses() = 0;
  // OpenProcess(PROCESS_QUERY_INFORMATION), not inheritable; invalid when it
  // fails (a protected process, one that has ended).
  virtual kit::OwnedHandle OpenProcess(DWORD process_id) = 0;
  // OpenProcessToken(TOKEN_ALL_ACCESS) of an open process; invalid when it
  // fails.
  virtual kit::OwnedHandle OpenProcessToken(HANDLE process) = 0;
  // kit::LaunchProcess with `token` as the user: the token user's default
  // environment (CreateEnvironmentBlock), CreateProcessAsUserW on the desktop
  // "winsta0\default", no wait. The new process's handle, invalid when the
  // process was not started.
  virtual kit::OwnedHandle LaunchProcessAsUser(
      const kit::CommandLineArgs& command, HANDLE token) = 0;
};

// The calls in use: the system's unless a test has put others in place.
SessionLaunchApi& GetSessionLaunchApi();

// Puts `api` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedSessionLaunchApiOverride {
 public:
  explicit ScopedSessionLaunchApiOverride(SessionLaunchApi* api);
  ScopedSessionLaunchApiOverride(const ScopedSessionLaunchApiOverride&) =
      delete;
  ScopedSessionLaunchApiOverride& operator=(
      const ScopedSessionLaunchApiOverride&) = delete;
  ~ScopedSessionLaunchApiOverride();

 private:
  SessionLaunchApi* previous_;
};

}  // namespace vpn

#endif  // VPN_COMMON_SESSION_LAUNCH_API_WIN_H_
