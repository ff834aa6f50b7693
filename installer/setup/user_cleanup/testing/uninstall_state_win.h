#ifndef INSTALLER_SETUP_USER_CLEANUP_TESTING_UNINSTALL_STATE_WIN_H_
#define INSTALLER_SETUP_USER_CLEANUP_TESTING_UNINSTALL_STATE_WIN_H_

// Test support: the installer state of an uninstall run at either level.

namespace installer {
class InstallerState;
}  // namespace installer

namespace installer::test_support {

// Fills `state` as a run with "--uninstall" at the given level would; the
// install details must be set.
void InitializeUninstallState(bool system_level, InstallerState* state);

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_USER_CLEANUP_TESTING_UNINSTALL_STATE_WIN_H_
