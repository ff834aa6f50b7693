#ifndef INSTALLER_UTIL_OPERATIONS_ELEVATED_RUN_WIN_H_
#define INSTALLER_UTIL_OPERATIONS_ELEVATED_RUN_WIN_H_

// Running a program with an administrator's rights and waiting for its exit
// code.

#include <windows.h>

#include "kit/command_line_args.h"

namespace installer {

// Starts the program of `command_line` with the shell's verb "runas" (through
// kit::GetShellExecute), its switches and arguments as the parameters, owned
// by a tiny visible window in the middle of the nearest monitor so that the
// elevation prompt comes to the front. Waits without a time limit. True when
// the exit code was read, which is then stored in `exit_code` when given;
// false, with `exit_code` untouched, when the user declined the prompt or the
// program did not start.
bool ExecuteExeAsAdmin(const kit::CommandLineArgs& command_line,
                       DWORD* exit_code);

}  // namespace installer

#endif  // INSTALLER_UTIL_OPERATIONS_ELEVATED_RUN_WIN_H_
