#include "installer/setup/new_version/user_settings_win.h"

#include <memory>
#include <optional>

#include "installer/setup/launch/machine_registration_win.h"
#include "installer/setup/new_version/shortcut_process_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/work_list/active_setup_items_win.h"
#include "installer/util/operations/sentinels_win.h"
#include "installer/util/preferences/initial_preferences_win.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/shell/default_browser_win.h"
#include "installer/util/shell/install_beacon_win.h"
#include "installer/util/updater/update_active_setup_version_work_item_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/logging.h"

namespace installer {
namespace {

// The installed preferences: a machine may still hold them under the older
// file name.
kit::PathName InstalledPreferencesPath(const InstallerState& installer_state) {
  return GetInitialPreferencesPath(installer_state.target_path(), true);
}

void UpdateBeacons(const InstallerState& installer_state) {
  UpdateDefaultBrowserBeacons(
      installer_state.target_path().Append(kBrowserExe));
}

}  // namespace

void ConfigureUserSettings(const InstallerState& installer_state,
                           const kit::PathName& setup_path, bool force) {
  const ShortcutOperation operation =
      force || !FirstRunSentinelExists()
          ? SHORTCUT_CREATE_UNLESS_SYSTEM_LEVEL_EXISTS
          : SHORTCUT_REPLACE_EXISTING;
  LaunchShortcutCreationProcess(installer_state, setup_path,
                                InstalledPreferencesPath(installer_state),
                                ShortcutInstallLevel::kPerUser, operation);
  UpdateBeacons(installer_state);
}

void HandleOsUpgrade(const InstallerState& installer_state,
                     const kit::VersionNumber& version,
                     const kit::PathName& setup_path) {
  VLOG(1) << "Updating and registering shortcuts for --on-os-upgrade.";
  LaunchShortcutCreationProcess(
      installer_state, setup_path, InstalledPreferencesPath(installer_state),
      installer_state.IsSystemLevel() ? ShortcutInstallLevel::kAllUsers
                                      : ShortcutInstallLevel::kPerUser,
      SHORTCUT_REPLACE_EXISTING);
  RegisterInstalledBrowser(installer_state, version);

  std::unique_ptr<WorkItemList> active_setup = WorkItem::CreateWorkItemList();
  AddActiveSetupWorkItems(installer_state, version, active_setup.get());
  if (!active_setup->Do()) {
    LOG(WARNING) << "Failed to reinstall Active Setup keys.";
    active_setup->Rollback();
  }
  UpdateLastOsUpgradeBeacon();

  if (!installer_state.IsSystemLevel()) {
    UpdateBeacons(installer_state);
    return;
  }
  // Raised for good: a later failure must not make every user's step skip
  // the upgrade.
  UpdateActiveSetupVersionWorkItem bump(
      GetActiveSetupPath(),
      ActiveSetupOperation::UPDATE_AND_BUMP_SELECTIVE_TRIGGER);
  if (bump.Do()) {
    VLOG(1) << "Bumped Active Setup Version on-os-upgrade.";
  } else {
    LOG(ERROR) << "Failed to bump Active Setup Version on-os-upgrade.";
  }
}

}  // namespace installer
