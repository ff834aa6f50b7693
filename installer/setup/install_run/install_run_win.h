#ifndef INSTALLER_SETUP_INSTALL_RUN_INSTALL_RUN_WIN_H_
#define INSTALLER_SETUP_INSTALL_RUN_INSTALL_RUN_WIN_H_

// The install road of a setup run: whether this level may install at all,
// the install from the payload, the updater told how a full or incremental
// payload went, and the handed-over preferences file removed.

#include "installer/util/operations/install_status.h"
#include "installer/util/updater/additional_parameters.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"

namespace installer {

class InitialPreferences;
class InstallationState;
class InstallerState;

// Runs the install while the setup singleton is held. A user-level run on a
// machine whose product is installed at system level only installs nothing:
// it starts the system-level browser with "force-first-run" (the browser
// never gets setup's rights) and returns kSystemLevelExists, or kOsError
// when that install's directory is unknown. Otherwise the status of
// InstallFromArchive. Either way the file that "installerdata" names is
// deleted (at the next restart when it cannot be now) and the updater is
// told the outcome.
InstallStatus RunInstall(const InstallationState& installation_state,
                         const kit::PathName& setup_path,
                         const kit::CommandLineArgs& command_line,
                         const InitialPreferences& preferences,
                         InstallerState* installer_state);

// Passes the run's level, `archive_type` and the exit code of `status` to the
// updater's "ap" value, which asks for a full payload while incremental ones
// fail.
void ReportInstallStatusToUpdater(ArchiveType archive_type,
                                  InstallStatus status);

}  // namespace installer

#endif  // INSTALLER_SETUP_INSTALL_RUN_INSTALL_RUN_WIN_H_
