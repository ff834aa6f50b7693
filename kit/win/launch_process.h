#ifndef KIT_WIN_LAUNCH_PROCESS_H_
#define KIT_WIN_LAUNCH_PROCESS_H_

// Starting another program from a command line.

#include "kit/command_line_args.h"
#include "kit/win/owned_handle.h"

namespace kit {

// How LaunchProcess starts a program. The defaults start it as a plain child:
// no waiting, the caller's console, desktop and environment, no handles
// inherited.
struct LaunchOptions {};

// CreateProcessW of `command_line.ToString()`. The new process's handle comes
// back (its thread's handle is closed); dropping it leaves the process
// running. An invalid handle, with the thread's last error from
// CreateProcessW, when the program could not be started. Logs nothing:
// callers say what failed in their own words.
OwnedHandle LaunchProcess(const CommandLineArgs& command_line,
                          const LaunchOptions& options = {});

}  // namespace kit

#endif  // KIT_WIN_LAUNCH_PROCESS_H_
