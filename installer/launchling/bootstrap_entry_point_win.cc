// The image entry point of `launchling.exe`, which has no C run-time library
// and so no main function.

#include <windows.h>

#include "installer/launchling/bootstrap_run_win.h"
#include "installer/launchling/bootstrap_steps_win.h"

extern "C" [[noreturn]] void BootstrapEntryPoint() {
  // The program is started from a downloads folder, where a planted library
  // with a system library's name must never be loaded.
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  launchling::SystemBootstrapSteps steps;
  const launchling::ExitResult result = launchling::RunBootstrap(
      ::GetModuleHandleW(nullptr), ::GetCommandLineW(), steps);
  ::ExitProcess(result.exit_code);
}
