#ifndef INSTALLER_SETUP_USER_CLEANUP_OS_UPGRADE_CLEANUP_WIN_H_
#define INSTALLER_SETUP_USER_CLEANUP_OS_UPGRADE_CLEANUP_WIN_H_

// Removal of the updater's command that runs setup after a Windows upgrade.

namespace installer {

class InstallerState;

// Deletes the "on-os-upgrade" app command of the running mode at the level
// of `installer_state` (an uninstall run), best effort and without rollback:
// what cannot be removed stays and nothing is reported.
void CleanupOsUpgradeCommand(const InstallerState& installer_state);

}  // namespace installer

#endif  // INSTALLER_SETUP_USER_CLEANUP_OS_UPGRADE_CLEANUP_WIN_H_
