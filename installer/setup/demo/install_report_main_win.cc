// The install reporter: prints what an install left on the machine at the
// level and mode its switches name, as setup reads them ("--system-level",
// the channel switches), so that a run of setup and a run of this program
// with the same switches look at the same install.

#include <fcntl.h>
#include <io.h>
#include <objbase.h>

#include <cstdio>
#include <string>

#include "installer/setup/demo/install_report_win.h"
#include "installer/setup/entry/setup_install_details_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "kit/at_exit_manager.h"
#include "kit/command_line_args.h"

int wmain() {
  // Lines end in LF alone: the output is read by scripts on the host.
  _setmode(_fileno(stdout), _O_BINARY);
  kit::AtExitManager exit_manager;
  installer::RegisterPathProviders();
  installer::InitializeInstallDetails(
      kit::CommandLineArgs::ForCurrentProcess(),
      installer::InitialPreferences::ForCurrentProcess());
  // Shortcuts are read through the shell's link object.
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::fprintf(stderr, "install_report: COM could not be initialised\n");
    return 1;
  }
  const std::string report = installer::MakeInstallReport();
  std::fwrite(report.data(), 1, report.size(), stdout);
  std::fflush(stdout);
  ::CoUninitialize();
  return 0;
}
