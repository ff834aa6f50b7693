// The install reporter: prints what an install left on the machine at the
// level and mode its switches name, as setup reads them ("--system-level",
// the channel switches), so that a run of setup and a run of this program
// with the same switches look at the same install. With "--message=<id>" it
// also prints that installer message's text as setup would write it, for a
// script to compare with the result setup left for the updater.

#include <fcntl.h>
#include <io.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "installer/setup/demo/install_report_win.h"
#include "installer/setup/entry/setup_install_details_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "installer/util/strings/localized_strings_win.h"
#include "kit/at_exit_manager.h"
#include "kit/command_line_args.h"
#include "kit/string_conversions.h"

int wmain() {
  // Lines end in LF alone: the output is read by scripts on the host.
  _setmode(_fileno(stdout), _O_BINARY);
  kit::AtExitManager exit_manager;
  installer::RegisterPathProviders();
  const kit::CommandLineArgs& command_line =
      kit::CommandLineArgs::ForCurrentProcess();
  installer::InitializeInstallDetails(
      command_line, installer::InitialPreferences::ForCurrentProcess());
  int message_id = 0;
  if (command_line.HasSwitch("message")) {
    message_id = std::atoi(command_line.GetSwitchValueASCII("message").c_str());
    if (message_id <= 0) {
      std::fprintf(stderr, "install_report: --message needs a message id\n");
      return 2;
    }
  }
  // Shortcuts are read through the shell's link object.
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::fprintf(stderr, "install_report: COM could not be initialised\n");
    return 1;
  }
  std::string report = installer::MakeInstallReport();
  if (message_id > 0) {
    report += "[Message " + std::to_string(message_id) + "]\n  text = " +
              kit::WideToUTF8(installer::LoadLocalizedString(message_id)) +
              "\n";
  }
  std::fwrite(report.data(), 1, report.size(), stdout);
  std::fflush(stdout);
  ::CoUninitialize();
  return 0;
}
