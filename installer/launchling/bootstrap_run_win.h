#ifndef INSTALLER_LAUNCHLING_BOOTSTRAP_RUN_WIN_H_
#define INSTALLER_LAUNCHLING_BOOTSTRAP_RUN_WIN_H_

// One run of the bootstrap installer, from its configuration to the outcome it
// records for the updater: temporary directory, "-full" tag, the program's
// file and the directory held in place, extraction, optional self-patch,
// working-set trim, `setup`, release, cleanup, record.

#include <windows.h>

#include "installer/launchling/bootstrap_steps_win.h"
#include "installer/launchling/exit_result_win.h"

namespace launchling {

// The run of the program in `module` started with `command_line`. Its exit
// code is `setup`'s when `setup` ran, else one of BootstrapExitCode.
//
// Nothing is created or recorded when the run ends before its temporary
// directory exists: a command line that cannot be split (101), an obsolete
// switch (118), an own path that cannot be read into 260 characters or holds no
// backslash (108), or a failed directory step. Every later outcome goes
// through the cleanup (when wanted) and the record; when the program's file
// and the directory cannot be held, nothing is extracted or started and the
// result is {124, Windows error}.
ExitResult RunBootstrap(HMODULE module, const wchar_t* command_line,
                        BootstrapSteps& steps);

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_BOOTSTRAP_RUN_WIN_H_
