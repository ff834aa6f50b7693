#ifndef INSTALLER_SETUP_RENAME_RENAME_EXECUTABLES_WIN_H_
#define INSTALLER_SETUP_RENAME_RENAME_EXECUTABLES_WIN_H_

// The end of an update made while the browser ran: once the old browser has
// exited, the executables that wait beside it are swapped into place as one
// transaction and the values that announced the pending swap are removed.

#include "installer/util/operations/install_status.h"
#include "kit/path_name.h"

namespace installer {

class InstallationState;
class InstallerState;

// Moves `kBrowserExe` aside as `kOldBrowserExe` and `kNewBrowserExe` into its
// place, the proxy likewise (an existing `kProxyExe` only when there is
// one), writes what a finished update of the version in `setup_path`'s
// version resource writes, removes "opv", "cpv" and the rename command, sets
// the channel and deletes the old executables best effort; every move goes
// through "Temp" beside the target directory. On success the background
// deletion of old versions is started from `setup_path` and the status is
// kRenameDone; any failure (also no "Temp" and no readable version) rolls
// every change back and is kRenameFailed, as is a target directory that is
// not absolute, where nothing is touched.
InstallStatus RenameExecutables(const kit::PathName& setup_path,
                                const InstallationState& installation_state,
                                const InstallerState& installer_state);

}  // namespace installer

#endif  // INSTALLER_SETUP_RENAME_RENAME_EXECUTABLES_WIN_H_
