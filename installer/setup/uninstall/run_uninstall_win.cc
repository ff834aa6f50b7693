#include "installer/setup/uninstall/run_uninstall_win.h"

#include "installer/setup/file_removal/empty_directories_win.h"
#include "installer/setup/file_removal/installer_files_win.h"
#include "installer/setup/launch/browser_launch_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/uninstall/modify_params_win.h"
#include "installer/setup/uninstall/uninstall_with_vpn_cleanup_win.h"
#include "installer/util/operations/active_setup_command_win.h"
#include "installer/util/operations/install_directories_win.h"
#include "installer/util/product_paths/install_file_names.h"
#include "kit/logging.h"
#include "kit/win/owned_handle.h"

namespace installer {

InstallStatus RunUninstall(const InstallationState& installation_state,
                           InstallerState* installer_state,
                           const kit::PathName& setup_path,
                           const kit::CommandLineArgs& command_line) {
  CHECK(installer_state);
  kit::CommandLineArgs system_level_browser;
  if (command_line.HasSwitch("self-destruct") &&
      !installer_state->IsSystemLevel()) {
    const kit::PathName system_dir =
        GetInstalledApplicationDirectory(/*system_level=*/true);
    if (!system_dir.empty()) {
      system_level_browser.set_program(system_dir.Append(kBrowserExe).value());
    }
  }

  const bool force = command_line.HasSwitch("force-uninstall");
  const bool remove_all = !command_line.HasSwitch("do-not-remove-shared-items");
  const ModifyParams params{*installer_state, installation_state, setup_path};
  InstallStatus status =
      UninstallProductWithVpnCleanup(params, remove_all, force, command_line);

  RemoveInstallerFiles(installer_state->target_path(), setup_path, &status);
  DeleteInstallDirectoriesIfEmpty(installer_state->target_path());
  if (command_line.HasSwitch("trigger-active-setup")) {
    TriggerActiveSetupCommand();
  }
  if (!system_level_browser.program().empty()) {
    // An elevated setup hands the browser the shell's user, not its rights.
    kit::OwnedHandle process;
    StartBrowserProcess(system_level_browser, &process);
  }
  return status;
}

}  // namespace installer
