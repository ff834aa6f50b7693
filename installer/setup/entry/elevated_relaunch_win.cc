#include "installer/setup/entry/elevated_relaunch_win.h"

#include <windows.h>

#include <optional>

#include "installer/setup/state/installer_state_win.h"
#include "installer/util/operations/elevated_run_win.h"
#include "installer/util/operations/install_status.h"
#include "installer/util/strings/installer_strings.h"
#include "kit/logging.h"

namespace installer {

kit::CommandLineArgs MakeElevatedCommandLine(
    const kit::CommandLineArgs& command_line) {
  kit::CommandLineArgs elevated = command_line;
  elevated.AppendSwitch("run-as-admin");
  if (!elevated.HasSwitch("system-level"))
    elevated.AppendSwitch("system-level");
  return elevated;
}

int RelaunchElevated(const kit::CommandLineArgs& command_line,
                     const InstallerState& installer_state) {
  if (command_line.HasSwitch("run-as-admin")) {
    LOG(ERROR) << "Non admin user can not install system level Tresk.";
    WriteInstallerResult(installer_state, kInsufficientRights,
                         messages::kInstallNoAdminRights, std::nullopt);
    return kInsufficientRights;
  }
  DWORD exit_code = kUnknownStatus;
  ExecuteExeAsAdmin(MakeElevatedCommandLine(command_line), &exit_code);
  return static_cast<int>(exit_code);
}

}  // namespace installer
