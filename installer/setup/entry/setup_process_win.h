#ifndef INSTALLER_SETUP_ENTRY_SETUP_PROCESS_WIN_H_
#define INSTALLER_SETUP_ENTRY_SETUP_PROCESS_WIN_H_

// The whole life of one setup process but its very end.

#include "installer/setup/entry/setup_dispatch_win.h"

namespace installer {

// Returns the exit code with everything the run made released, the metrics
// store (which then writes its file, unless disabled) last. A processor
// without SSE3 ends it at once with kCpuNotSupported, before anything is
// made, logged or written. A crash-handler process ("type" is
// "crashpad-handler") only serves as the handler and keeps no metrics.
// Otherwise it reads the command line, the preferences (after which it
// logs), the install details, what is installed and the installer state,
// starts crash reporting, hardens the process and dispatches the run.
int RunSetupProcess(const SetupRoads& roads);

}  // namespace installer

#endif  // INSTALLER_SETUP_ENTRY_SETUP_PROCESS_WIN_H_
