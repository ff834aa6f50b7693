#ifndef KIT_WIN_RUN_DE_ELEVATED_H_
#define KIT_WIN_RUN_DE_ELEVATED_H_

// Starting a program as the user of the desktop's shell, so that an elevated
// process does not hand its rights on to what it starts.

#include <windows.h>

#include "kit/command_line_args.h"
#include "kit/win/owned_handle.h"

namespace kit {

// Starts `command_line` with a primary token duplicated from the shell's
// process: the owner of the shell's window (GetShellWindow), or of the
// taskbar's window when no shell window is set, as under Wine
// (GetWindowThreadProcessId, OpenProcess, OpenProcessToken,
// DuplicateTokenEx), with that user's own environment
// (CreateEnvironmentBlock), through CreateProcessWithTokenW, or
// CreateProcessAsUserW when that fails (the first needs the secondary logon
// service, the second the right to assign primary tokens).
//
// ERROR_SUCCESS, with the process's handle in `*process`, or the Win32 error
// of the step that failed: ERROR_INVALID_WINDOW_HANDLE when the desktop has
// no shell. Logs nothing: callers say what failed in their own words.
DWORD RunDeElevated(const CommandLineArgs& command_line, OwnedHandle* process);

}  // namespace kit

#endif  // KIT_WIN_RUN_DE_ELEVATED_H_
