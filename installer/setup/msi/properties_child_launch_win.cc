#include "installer/setup/msi/properties_child_launch_win.h"

#include <windows.h>

#include <string>

#include "installer/setup/msi/properties_child_calls_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_paths/mode_switches.h"
#include "kit/command_line_args.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/owned_handle.h"

namespace installer {
namespace {

void WaitForSignal(PropertiesChildCalls& calls, HANDLE event, HANDLE child) {
  const HANDLE handles[] = {event, child};
  const DWORD wait =
      calls.WaitForAny(2, handles, kPropertiesChildWaitMilliseconds);
  if (wait == WAIT_OBJECT_0) {
    VLOG(1) << "Proceeding after waiting for installer properties overwrite "
               "child.";
  } else if (wait == WAIT_OBJECT_0 + 1) {
    LOG(ERROR) << "Proceeding after unexpected installer properties "
                  "overwrite child termination.";
  } else if (wait == WAIT_TIMEOUT) {
    LOG(ERROR) << "Proceeding after unexpected timeout waiting for installer "
                  "properties overwrite child.";
  } else {
    PLOG(ERROR) << "Proceeding after failing to wait for installer properties "
                   "overwrite child";
  }
}

}  // namespace

void RunInstallerPropertiesChild(const InstallerState& installer_state,
                                 const kit::VersionNumber& new_version,
                                 const std::wstring& product_id,
                                 uint32_t package_size_kib) {
  PropertiesChildCalls& calls = GetPropertiesChildCalls();
  kit::OwnedHandle event = calls.CreateStartupEvent();
  if (!event.is_valid()) PLOG(ERROR) << "Failed to create child event";

  kit::CommandLineArgs command(installer_state.VersionInstallerDir(new_version)
                                   .Append(kSetupExe)
                                   .value());
  command.AppendSwitch("set-display-version-product", product_id);
  command.AppendSwitch("set-display-version-value",
                       kit::ASCIIToWide(new_version.ToString()));
  command.AppendSwitchASCII("set-estimated-size-value",
                            std::to_string(package_size_kib));
  if (event.is_valid()) {
    command.AppendSwitchASCII(
        "startup-event-handle",
        std::to_string(reinterpret_cast<uintptr_t>(event.get())));
  }
  AppendModeSwitches(&command);
  command.AppendSwitch("system-level");
  if (installer_state.verbose_logging())
    command.AppendSwitch("verbose-logging");

  kit::LaunchOptions options;
  options.handle_to_inherit = event.get();
  options.break_away_from_job = true;
  const kit::OwnedHandle child = calls.LaunchProcess(command, options);
  if (!child.is_valid()) {
    LOG(ERROR) << "Failed to set installer properties: could not launch "
                  "subprocess to make desired changes. <<"
               << kit::WideToUTF8(command.ToString()) << ">>";
    return;
  }
  if (event.is_valid()) WaitForSignal(calls, event.get(), child.get());
}

}  // namespace installer
