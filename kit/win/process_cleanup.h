#ifndef KIT_WIN_PROCESS_CLEANUP_H_
#define KIT_WIN_PROCESS_CLEANUP_H_

// Ending the running processes of one program: those that do not exit by
// themselves within a wait are terminated.

#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include <string_view>

namespace kit {

// Chooses which processes of a program a clean-up may end.
class ProcessFilter {
 public:
  virtual ~ProcessFilter() = default;

  // `entry` is one process of a Toolhelp snapshot (CreateToolhelp32Snapshot,
  // Process32NextW). A process that cannot be judged is best left alone.
  virtual bool Accepts(const PROCESSENTRY32W& entry) const = 0;
};

// Waits up to `wait_ms` for every running process whose executable is named
// `executable_name` (no letter case) and that `filter` accepts (every one when
// `filter` is null) to exit; then terminates with `exit_code` those still
// running, each waited for until it has gone (its files are free once this
// returns). True when none was left to terminate. A process that cannot be
// opened or terminated is logged and left running.
bool CleanupProcesses(std::wstring_view executable_name, DWORD wait_ms,
                      UINT exit_code, const ProcessFilter* filter);

}  // namespace kit

#endif  // KIT_WIN_PROCESS_CLEANUP_H_
