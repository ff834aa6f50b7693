#ifndef INSTALLER_SETUP_UNINSTALL_UNINSTALL_PRODUCT_WIN_H_
#define INSTALLER_SETUP_UNINSTALL_UNINSTALL_PRODUCT_WIN_H_

// Removing the browser product at the run's level: the browser's
// confirmation, then its shortcuts, registrations, updater keys, Active
// Setup entries, firewall rule, files and, when asked, the user's profile.

#include "installer/setup/uninstall/modify_params_win.h"
#include "installer/util/operations/install_status.h"
#include "kit/command_line_args.h"

namespace installer {

// kNotInstalled, with nothing removed, when no product is recorded at the
// level and `force` is clear. Without `force` the installed browser is asked
// first: its exit code 2, 10 or 11 gives kUninstallCancelled with nothing
// changed, 12 also deletes the profile; a user-level run by a
// non-administrator whose machine-wide registration runs this browser has an
// elevated setup remove it (unless `remove_all` is clear or the run is that
// elevated one). With `force` the running browsers are ended instead. Every
// later step is best effort; at system level the VPN services and the tray
// are removed before the files. kUninstallFailed when the user data directory
// is unknown or the files could not be deleted, else kUninstallDone.
InstallStatus UninstallProduct(const ModifyParams& params, bool remove_all,
                               bool force,
                               const kit::CommandLineArgs& command_line);

}  // namespace installer

#endif  // INSTALLER_SETUP_UNINSTALL_UNINSTALL_PRODUCT_WIN_H_
