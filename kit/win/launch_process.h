#ifndef KIT_WIN_LAUNCH_PROCESS_H_
#define KIT_WIN_LAUNCH_PROCESS_H_

// Starting another program from a command line.

#include <windows.h>

#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/win/owned_handle.h"

namespace kit {

// How LaunchProcess starts a program. The defaults start it as a plain child:
// no waiting, the caller's console, desktop and environment, no handles
// inherited.
struct LaunchOptions {
  // A primary token: the program runs as the token's user, in that user's
  // session, with that user's default environment, on the interactive
  // desktop "winsta0\default" (CreateEnvironmentBlock, then
  // CreateProcessAsUserW). A token not derived from the caller's own needs
  // the right to assign primary tokens, which LocalSystem has and an
  // elevated administrator does not.
  HANDLE as_user = nullptr;
  // Returns only once the process has ended (its handle still comes back).
  bool wait = false;
  // The program's first window starts hidden (SW_HIDE).
  bool start_hidden = false;
  // Empty: the caller's current directory.
  PathName current_directory;
  // The one handle the program inherits; every other inheritable handle of
  // the caller stays behind. The caller creates it inheritable.
  HANDLE handle_to_inherit = nullptr;
  // The program leaves the caller's job, so that it outlives a caller whose
  // job ends with it. Asked only when the job allows it: a job that forbids
  // break-away would fail the start, so the program then stays in the job.
  bool break_away_from_job = false;
  // No busy cursor while the program starts, for a program that shows no
  // window.
  bool feedback_cursor_off = false;
};

// CreateProcessW of `command_line.ToString()` (CreateProcessAsUserW with a
// user). The new process's handle comes back (its thread's handle is
// closed); dropping it leaves the process running. An invalid handle, with
// the thread's last error from the call that failed, when the program could
// not be started. Logs nothing: callers say what failed in their own words.
OwnedHandle LaunchProcess(const CommandLineArgs& command_line,
                          const LaunchOptions& options = {});

}  // namespace kit

#endif  // KIT_WIN_LAUNCH_PROCESS_H_
