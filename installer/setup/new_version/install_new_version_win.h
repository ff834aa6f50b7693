#ifndef INSTALLER_SETUP_NEW_VERSION_INSTALL_NEW_VERSION_WIN_H_
#define INSTALLER_SETUP_NEW_VERSION_INSTALL_NEW_VERSION_WIN_H_

// A new version goes in as one transaction whose outcome is classified; the
// steps after it (shortcuts, machine registrations, old versions) only log
// their failures and never change that outcome.

#include "installer/util/operations/install_status.h"
#include "kit/path_name.h"

namespace installer {

class InitialPreferences;
class InstallerState;
struct InstallParams;

// Installs `params.new_version` and returns how it went: 0, 1, 2, 30, 58 or
// 59 on success, 7 or 31 after a complete rollback. `preferences_path` is
// the initial-preferences file handed to setup (empty when none was).
InstallStatus InstallNewVersion(const InstallParams& params,
                                const kit::PathName& preferences_path,
                                const InitialPreferences& preferences);

// Starts `setup_path` with "delete-old-versions" in the background, hidden,
// outside the caller's job, and does not wait for it.
void LaunchDeleteOldVersionsProcess(const kit::PathName& setup_path,
                                    const InstallerState& installer_state);

}  // namespace installer

#endif  // INSTALLER_SETUP_NEW_VERSION_INSTALL_NEW_VERSION_WIN_H_
