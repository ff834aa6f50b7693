#ifndef INSTALLER_SETUP_WORK_LIST_CLIENT_STATE_ITEMS_WIN_H_
#define INSTALLER_SETUP_WORK_LIST_CLIENT_STATE_ITEMS_WIN_H_

// The ClientState values an install leaves for the outside updater besides
// the uninstall command: where a downgrade started, and the brand code as the
// machine's management wants it; both decided from what is already there.

#include <windows.h>

#include "kit/version_number.h"

namespace installer {

class InstallerState;
class WorkItemList;

// Records, keeps or deletes "DowngradeVersion" under ClientState at `root`
// (32-bit view) as DecideDowngradeVersionChange says for the version on
// record; `current_version` is invalid on a first install.
void AddUpdateDowngradeVersionItem(HKEY root,
                                   const kit::VersionNumber& current_version,
                                   const kit::VersionNumber& new_version,
                                   WorkItemList* list);

// Sets ClientState "brand" to the code the enterprise and cloud-management
// transforms give for the recorded brand; adds nothing when there is no
// brand or neither transform changes it.
void AddUpdateBrandCodeWorkItem(const InstallerState& installer_state,
                                WorkItemList* list);

// A usable device-management token is stored (REG_BINARY "dmtoken" under
// the enrollment key, 32-bit view), or a cloud-management enrollment token is
// configured.
bool IsCloudManaged();

}  // namespace installer

#endif  // INSTALLER_SETUP_WORK_LIST_CLIENT_STATE_ITEMS_WIN_H_
