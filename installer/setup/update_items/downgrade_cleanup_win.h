#ifndef INSTALLER_SETUP_UPDATE_ITEMS_DOWNGRADE_CLEANUP_WIN_H_
#define INSTALLER_SETUP_UPDATE_ITEMS_DOWNGRADE_CLEANUP_WIN_H_

// The clean-up step that an installed version asks for when a version below
// its threshold is installed over it: its recorded command run with
// "cleanup", and with "revert" when the install is rolled back.

#include <string>
#include <string_view>

#include "installer/setup/state/installer_state_win.h"
#include "installer/util/operations/install_status.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

// The template this version records: `setup_path` with the switches
// "cleanup-for-downgrade-version" ("$1") and "cleanup-for-downgrade-operation"
// ("$2"), the mode's switches, and "system-level" and "verbose-logging" as
// the run has them.
std::wstring BuildDowngradeCleanupCommand(
    const kit::PathName& setup_path, const InstallerState& installer_state);

// Appends the clean-up step when the installed version's
// "CleanInstallRequiredForVersionBelow" is above `new_version` and its
// template formats; true when the step was added. The key is the running
// mode's ClientState key at the install details' level.
bool AddDowngradeCleanupItems(const kit::VersionNumber& new_version,
                              WorkItemList* list);

// Runs `command` and waits for it: true when it exits with 67.
bool RunDowngradeCleanup(const std::wstring& command);

// Runs `command` and waits for it; an exit code other than 69 is logged.
void RunDowngradeCleanupRevert(const std::wstring& command);

// The status of the clean-up switch: 66, plus 1 when `version` is a valid
// version, plus 2 for the revert. This version has nothing to clean up.
InstallStatus HandleDowngradeCleanupSwitch(std::string_view version,
                                           bool is_revert);

}  // namespace installer

#endif  // INSTALLER_SETUP_UPDATE_ITEMS_DOWNGRADE_CLEANUP_WIN_H_
