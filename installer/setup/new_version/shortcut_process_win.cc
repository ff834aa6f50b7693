#include "installer/setup/new_version/shortcut_process_win.h"

#include <windows.h>

#include <string>

#include "installer/setup/state/installer_state_win.h"
#include "installer/util/product_paths/mode_switches.h"
#include "kit/command_line_args.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"

namespace installer {

void LaunchShortcutCreationProcess(
    const InstallerState& installer_state, const kit::PathName& setup_path,
    const std::optional<kit::PathName>& preferences_path,
    ShortcutInstallLevel level, ShortcutOperation operation) {
  kit::CommandLineArgs command(setup_path.value());
  AppendModeSwitches(&command);
  if (installer_state.IsSystemLevel()) command.AppendSwitch("system-level");
  command.AppendSwitch("verbose-logging");
  if (preferences_path)
    command.AppendSwitch("installerdata", preferences_path->value());
  command.AppendSwitchASCII("create-shortcuts",
                            std::to_string(static_cast<int>(operation)));
  command.AppendSwitchASCII("install-level",
                            std::to_string(static_cast<int>(level)));
  const std::string text = kit::WideToUTF8(command.ToString());

  kit::LaunchOptions options;
  options.feedback_cursor_off = true;
  options.wait = true;
  VLOG(1) << "Launching \"" << text << "\" to create shortcuts";
  ::SetLastError(ERROR_SUCCESS);
  const kit::OwnedHandle child = kit::LaunchProcess(command, options);
  if (!child.is_valid()) {
    PLOG(ERROR) << "Failed to launch \"" << text << "\"";
    return;
  }
  DWORD exit_code = 0;
  if (!::GetExitCodeProcess(child.get(), &exit_code)) {
    PLOG(ERROR) << "Failed to read the exit code of \"" << text << "\"";
    return;
  }
  if (exit_code == kShortcutChildSucceeded) {
    VLOG(1) << "Shortcut creation process succeeded.";
  } else {
    LOG(ERROR) << "Launch shortcut creation process failed with exit code "
               << exit_code;
  }
}

}  // namespace installer
