#include "installer/setup/new_version/install_new_version_win.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "install_modes/install_util.h"
#include "installer/setup/crash/setup_crash_keys.h"
#include "installer/setup/launch/machine_registration_win.h"
#include "installer/setup/new_version/dump_sampling.h"
#include "installer/setup/new_version/install_rules.h"
#include "installer/setup/new_version/shortcut_process_win.h"
#include "installer/setup/state/install_params_win.h"
#include "installer/setup/state/installer_stage.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/work_list/install_work_list_win.h"
#include "installer/util/file_items/delete_after_reboot_win.h"
#include "installer/util/operations/system_checks_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/preferences/initial_preferences_win.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_paths/mode_switches.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/shell/default_browser_win.h"
#include "installer/util/versions/delete_old_versions_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/command_line_args.h"
#include "kit/crash/crash_reporting_win.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/version_number.h"
#include "kit/win/file_util.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"

namespace installer {
namespace {

// Rare on the shipping channel, so that a broken release still reports home
// without every failed install doing so.
void MaybeDumpFailedInstall() {
  const double probability =
      DumpSamplingProbability(install_modes::GetChannel());
  if (probability > UniformRandom()) kit::DumpWithoutCrashing();
}

InstallStatus RollBack(WorkItem& list, InstallerState& installer_state,
                       InstallStatus status) {
  installer_state.SetStage(InstallerStage::kRollingBack);
  LOG(ERROR) << "Install failed, rolling back... result: " << status;
  list.Rollback();
  LOG(ERROR) << "Rollback complete. ";
  return status;
}

// The outcome of a list that ran; none when the new version is lower than
// the current one although downgrades are not allowed.
std::optional<InstallStatus> Classify(const kit::VersionNumber& current,
                                      const kit::VersionNumber& next,
                                      bool in_use, bool downgrade_allowed) {
  const std::string new_text = next.ToString();
  if (!current.IsValid()) {
    VLOG(1) << "First install of version " << new_text;
    return kFirstInstallDone;
  }
  const std::string current_text = current.ToString();
  if (next == current) {
    VLOG(1) << "Install repaired of version " << new_text;
    return kInstallRepaired;
  }
  if (next > current) {
    if (in_use) {
      VLOG(1) << "Version updated to " << new_text << " while running "
              << current_text;
      return kInUseUpdated;
    }
    VLOG(1) << "Version updated to " << new_text;
    return kVersionUpdated;
  }
  if (downgrade_allowed) {
    if (in_use) {
      VLOG(1) << "Version downgraded to " << new_text << " while running "
              << current_text;
      return kInUseDowngraded;
    }
    VLOG(1) << "Version downgraded to " << new_text;
    return kVersionDowngraded;
  }
  LOG(ERROR) << "Not sure how we got here while updating"
             << ", new version: " << new_text
             << ", old version: " << current_text;
  return std::nullopt;
}

// The shortcut run of a successful install, and the preferences it reads.
void CreateShortcuts(const InstallParams& params, InstallStatus status,
                     const kit::PathName& preferences_path) {
  InstallerState& state = params.installer_state;
  std::optional<kit::PathName> handed_over;
  ShortcutOperation operation = SHORTCUT_CREATE_ALWAYS;
  if (status == kFirstInstallDone) {
    if (!preferences_path.empty()) {
      const kit::PathName copy =
          GetInitialPreferencesPath(state.target_path(), false);
      if (!::CopyFileW(preferences_path.value().c_str(), copy.value().c_str(),
                       FALSE)) {
        VPLOG(1) << "Failed to copy initial preferences from \""
                 << kit::WideToUTF8(preferences_path.value()) << "\"";
      }
      handed_over = preferences_path;
    }
    state.SetStage(InstallerStage::kApplyingPreferences);
  } else {
    state.SetStage(InstallerStage::kApplyingPreferences);
    if (params.installation_state.GetProductState(state.IsSystemLevel())) {
      operation = SHORTCUT_REPLACE_EXISTING;
      if (status == kInstallRepaired && IsCurrentProcessInteractiveUser()) {
        VLOG(1) << "User initiated repair, will create shortcuts.";
        operation = SHORTCUT_CREATE_ALWAYS;
      }
    }
  }
  LaunchShortcutCreationProcess(state, params.setup_path, handed_over,
                                state.IsSystemLevel()
                                    ? ShortcutInstallLevel::kAllUsers
                                    : ShortcutInstallLevel::kPerUser,
                                operation);
}

}  // namespace

InstallStatus InstallNewVersion(const InstallParams& params,
                                const kit::PathName& preferences_path,
                                const InitialPreferences& preferences) {
  InstallerState& state = params.installer_state;
  const kit::PathName& target = state.target_path();
  if (!RemovePendingDeletesUnder(target))
    LOG(ERROR) << "Error accessing pending moves value.";
  const bool downgrade_allowed = IsDowngradeAllowed(preferences);

  state.SetStage(InstallerStage::kBuildingWorkList);
  SetCurrentVersionCrashKey(params.current_version);
  std::unique_ptr<WorkItemList> list = WorkItem::CreateWorkItemList();
  BuildInstallWorkItems(params, list.get());

  state.SetStage(InstallerStage::kExecutingWorkList);
  const bool done = list->Do();
  const bool in_use = kit::PathExists(target.Append(kNewBrowserExe));
  if (!done) {
    MaybeDumpFailedInstall();
    const bool same_version_running =
        in_use && params.current_version.IsValid() &&
        params.new_version == params.current_version;
    return RollBack(
        *list, state,
        same_version_running ? kSameVersionRunning : kInstallFailed);
  }
  const std::optional<InstallStatus> classified = Classify(
      params.current_version, params.new_version, in_use, downgrade_allowed);
  // A lower version that was never allowed must not stay on the machine
  // while the updater is told that the install failed.
  if (!classified) return RollBack(*list, state, kInstallFailed);
  const InstallStatus status = *classified;
  // Nothing after the transaction can be undone.
  list.reset();

  state.SetStage(InstallerStage::kWorkListSucceeded);
  CreateShortcuts(params, status, preferences_path);

  state.SetStage(InstallerStage::kRegisteringBrowser);
  RegisterInstalledBrowser(state, params.new_version);
  if (!state.IsSystemLevel())
    UpdateDefaultBrowserBeacons(target.Append(kBrowserExe));

  state.SetStage(InstallerStage::kDeletingOldVersions);
  if (DeleteOldVersions(target) || status == kInUseUpdated ||
      status == kInUseDowngraded) {
    return status;
  }
  LaunchDeleteOldVersionsProcess(state.VersionInstallerDir(params.new_version)
                                     .Append(params.setup_path.BaseName()),
                                 state);
  return status;
}

void LaunchDeleteOldVersionsProcess(const kit::PathName& setup_path,
                                    const InstallerState& installer_state) {
  kit::CommandLineArgs command(setup_path.value());
  AppendModeSwitches(&command);
  command.AppendSwitch("delete-old-versions");
  if (installer_state.IsSystemLevel()) command.AppendSwitch("system-level");
  command.AppendSwitch("verbose-logging");
  const std::string text = kit::WideToUTF8(command.ToString());

  kit::LaunchOptions options;
  options.start_hidden = true;
  options.current_directory = setup_path.DirName();
  options.break_away_from_job = true;
  VLOG(1) << "Launching \"" << text << "\" to delete old versions.";
  const kit::OwnedHandle child = kit::LaunchProcess(command, options);
  if (!child.is_valid()) PLOG(ERROR) << "Failed to launch \"" << text << "\"";
}

}  // namespace installer
