// The setup program: one run, then the process ends itself with the run's
// exit code.

#include <windows.h>

#include "installer/setup/entry/setup_process_win.h"
#include "installer/setup/install_run/install_run_win.h"
#include "installer/setup/uninstall/run_uninstall_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  installer::SetupRoads roads;
  roads.run_install = &installer::RunInstall;
  roads.run_uninstall = &installer::RunUninstall;
  const int exit_code = installer::RunSetupProcess(roads);
  // Ending here, rather than returning, skips the run-time library's exit
  // work (static destructors, other threads' clean-up) that could hang or
  // crash after the run's result is final.
  ::SetLastError(ERROR_SUCCESS);
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(exit_code));
  return exit_code;
}
