#ifndef INSTALLER_SETUP_NEW_VERSION_USER_SETTINGS_WIN_H_
#define INSTALLER_SETUP_NEW_VERSION_USER_SETTINGS_WIN_H_

// What runs outside an install to bring a user or an upgraded Windows up to
// date: a new user's shortcuts under a machine-wide install, and the
// browser's shortcuts, registrations and Active Setup after an OS upgrade.

#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

class InstallerState;

// The body of "configure-user-settings": the user's shortcuts from the
// installed initial preferences, created where the user never started the
// browser (or when `force`), only refreshed otherwise; then the
// default-browser beacons.
void ConfigureUserSettings(const InstallerState& installer_state,
                           const kit::PathName& setup_path, bool force);

// The body of "on-os-upgrade" for the installed `version`: the shortcuts
// refreshed, the machine registrations and Active Setup written again, and
// at system level Active Setup's version raised so that every user's step
// runs again. Failures are logged; nothing here reports a status.
void HandleOsUpgrade(const InstallerState& installer_state,
                     const kit::VersionNumber& version,
                     const kit::PathName& setup_path);

}  // namespace installer

#endif  // INSTALLER_SETUP_NEW_VERSION_USER_SETTINGS_WIN_H_
