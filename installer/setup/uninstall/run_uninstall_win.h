#ifndef INSTALLER_SETUP_UNINSTALL_RUN_UNINSTALL_WIN_H_
#define INSTALLER_SETUP_UNINSTALL_RUN_UNINSTALL_WIN_H_

// Setup's "uninstall": the product at the run's level, then the installer's
// own files, and what the switches ask for afterwards.

#include "installer/util/operations/install_status.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"

namespace installer {

class InstallationState;
class InstallerState;

// UninstallProductWithVpnCleanup with the flags of "force-uninstall" and
// "do-not-remove-shared-items", then, after a successful one, the installer's
// own files (which may turn the status into kUninstallFailed); whatever the
// status, the emptied install directories go, "trigger-active-setup" runs the
// product's Active Setup command, and "self-destruct" in a user-level run
// starts the system-level browser last, without waiting. Returns the status.
InstallStatus RunUninstall(const InstallationState& installation_state,
                           InstallerState* installer_state,
                           const kit::PathName& setup_path,
                           const kit::CommandLineArgs& command_line);

}  // namespace installer

#endif  // INSTALLER_SETUP_UNINSTALL_RUN_UNINSTALL_WIN_H_
