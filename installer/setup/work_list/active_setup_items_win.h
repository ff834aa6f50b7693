#ifndef INSTALLER_SETUP_WORK_LIST_ACTIVE_SETUP_ITEMS_WIN_H_
#define INSTALLER_SETUP_WORK_LIST_ACTIVE_SETUP_ITEMS_WIN_H_

// The two registrations that make setup run again later: Active Setup, which
// configures each user at that user's next sign-in after a machine-wide
// install, and the updater's command run after a Windows upgrade.

#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

class InstallerState;
class WorkItemList;

// At system level: the product's Active Setup component (HKLM, native view)
// naming the `kActiveSetupExe` copy of `new_version`'s installer directory, and
// a raised "Version" so that it runs again. Nothing at user level.
void AddActiveSetupWorkItems(const InstallerState& installer_state,
                             const kit::VersionNumber& new_version,
                             WorkItemList* list);

// Registers the updater's "on-os-upgrade" command to run `new_version`'s copy
// of the setup at `setup_path`; on uninstall, removes that command instead.
void AddOsUpgradeWorkItems(const InstallerState& installer_state,
                           const kit::PathName& setup_path,
                           const kit::VersionNumber& new_version,
                           WorkItemList* list);

}  // namespace installer

#endif  // INSTALLER_SETUP_WORK_LIST_ACTIVE_SETUP_ITEMS_WIN_H_
