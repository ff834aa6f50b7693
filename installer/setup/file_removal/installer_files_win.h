#ifndef INSTALLER_SETUP_FILE_REMOVAL_INSTALLER_FILES_WIN_H_
#define INSTALLER_SETUP_FILE_REMOVAL_INSTALLER_FILES_WIN_H_

// The uninstall's last phase on disk: the running setup moves out of its
// installer directory, to be deleted later, and the directories it leaves
// go.

#include "installer/util/operations/install_status.h"
#include "kit/path_name.h"

namespace installer {

// After an uninstall that succeeded (`status` kUninstallDone; any other
// status is left alone, as is a setup run from outside `target`): moves the
// running setup (`setup_path`) out of its installer directory, deletes the
// rest of that directory, then the installer directory and the version
// directory above it, and climbs from the target to the company's directory
// while they are empty. Any deletion that fails, or an empty target, turns
// the status into kUninstallFailed.
void RemoveInstallerFiles(const kit::PathName& target,
                          const kit::PathName& setup_path,
                          InstallStatus* status);

// Moves the running setup program (`setup_path`) to a new, uniquely named
// file in the system's protected temporary directory for an administrator,
// else in the user's, which also becomes the current directory; then
// schedules it for deletion at the next restart or, when that cannot be
// scheduled, has a helper process delete it ten seconds later. False when
// the directory is unknown or the program cannot be moved (logged).
bool MoveSetupOutOfInstallDir(const kit::PathName& setup_path);

}  // namespace installer

#endif  // INSTALLER_SETUP_FILE_REMOVAL_INSTALLER_FILES_WIN_H_
