#ifndef INSTALLER_SETUP_UPDATE_ITEMS_UPDATE_WORK_ITEMS_WIN_H_
#define INSTALLER_SETUP_UPDATE_ITEMS_UPDATE_WORK_ITEMS_WIN_H_

// The last group of the install work list: the install ends at once, or, when
// the browser was running, as an in-use update that registers the command
// that finishes it later; then what holds for every install.

#include <windows.h>

#include <string>

#include "installer/setup/state/install_params_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

// Appends one conditional item that runs, when the list executes, the in-use
// branch if `kNewBrowserExe` waits in the target directory and the regular
// branch otherwise, followed by the MSI marker, the ClientStateMedium key and
// the channel override as they apply.
void AddUpdateWorkItems(const InstallParams& params, WorkItemList* list);

// Writes the "channel" value under `clients_key` at `root` when the updater
// chose the channel, and deletes it otherwise.
void AddChannelWorkItems(HKEY root, const std::wstring& clients_key,
                         WorkItemList* list);

// The items that finish an update of `new_version`: the downgrade clean-up,
// the error-reporting DLL's registration, the tracing service at system level,
// and the ClientState values the next install reads. `new_setup_copy` is the
// setup program inside the new version's directory.
void AddFinalizeUpdateWorkItems(const InstallationState& installation_state,
                                const kit::VersionNumber& new_version,
                                const InstallerState& installer_state,
                                const kit::PathName& new_setup_copy,
                                WorkItemList* list);

// Sets the DWORD "msi" to 1 under the ClientState key, best-effort.
void AddMsiMarkerWorkItem(const InstallerState& installer_state,
                          WorkItemList* list);

}  // namespace installer

#endif  // INSTALLER_SETUP_UPDATE_ITEMS_UPDATE_WORK_ITEMS_WIN_H_
