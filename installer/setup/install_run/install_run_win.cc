#include "installer/setup/install_run/install_run_win.h"

#include <optional>

#include "install_modes/install_details.h"
#include "installer/setup/install_run/background_mode_win.h"
#include "installer/setup/install_run/install_from_archive_win.h"
#include "installer/setup/launch/browser_launch_win.h"
#include "installer/setup/state/installer_stage.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/file_items/delete_after_reboot_win.h"
#include "installer/util/operations/install_directories_win.h"
#include "installer/util/operations/install_status.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/product_state/product_state_win.h"
#include "installer/util/strings/installer_strings.h"
#include "installer/util/updater/palisor_update_settings_win.h"
#include "kit/logging.h"
#include "kit/win/file_util.h"
#include "kit/win/owned_handle.h"

namespace installer {
namespace {

// A user-level run meets a system-level install: the machine's browser
// serves this user instead, started as a first run.
InstallStatus LaunchSystemLevelBrowser(
    const InstallationState& installation_state,
    const InstallerState& installer_state) {
  const ProductState* system_state =
      installation_state.GetProductState(/*system_level=*/true);
  LOG(ERROR) << "Already installed version "
             << system_state->version()->ToString()
             << " at system-level conflicts with this one at user-level.";
  const kit::PathName directory =
      GetInstalledApplicationDirectory(/*system_level=*/true);
  if (directory.empty()) {
    WriteInstallerResult(installer_state, kOsError, messages::kInstallOsError,
                         std::nullopt);
    return kOsError;
  }
  kit::CommandLineArgs command_line(directory.Append(kBrowserExe).value());
  command_line.AppendSwitch("force-first-run");
  WriteInstallerResult(installer_state, kSystemLevelExists,
                       messages::kInstallSystemLevelExists, std::nullopt);
  VLOG(1) << "Launching existing system-level tresk instead.";
  // Setup may run elevated; the browser must not inherit that.
  kit::OwnedHandle process;
  if (const DWORD error = StartBrowserProcess(command_line, &process)) {
    LOG(ERROR) << "Could not start " << command_line.ToString() << " (" << error
               << ")";
  }
  return kSystemLevelExists;
}

void DeleteInitialPreferencesFile(const kit::CommandLineArgs& command_line) {
  if (!command_line.HasSwitch("installerdata")) return;
  const kit::PathName path(command_line.GetSwitchValue("installerdata"));
  // An empty value names no file and must not reach the deletion at restart.
  if (path.empty() || kit::RemoveFile(path)) return;
  LOG(ERROR) << "Failed deleting initial preferences file " << path.value()
             << ", scheduling for deletion after reboot.";
  ScheduleEntryDeleteAfterReboot(path);
}

}  // namespace

InstallStatus RunInstall(const InstallationState& installation_state,
                         const kit::PathName& setup_path,
                         const kit::CommandLineArgs& command_line,
                         const InitialPreferences& preferences,
                         InstallerState* installer_state) {
  installer_state->SetStage(InstallerStage::kInstallStarting);
  if (EnterBackgroundMode()) VLOG(1) << "Entered background processing mode.";

  InstallStatus status;
  if (installer_state->IsSystemLevel() ||
      installation_state.GetProductState(/*system_level=*/false) ||
      !installation_state.GetProductState(/*system_level=*/true)) {
    VLOG(1) << "Installing to " << installer_state->target_path().value();
    status = InstallFromArchive(installation_state, setup_path, command_line,
                                preferences, installer_state);
  } else {
    status = LaunchSystemLevelBrowser(installation_state, *installer_state);
  }

  DeleteInitialPreferencesFile(command_line);
  ReportInstallStatusToUpdater(installer_state->archive_type(), status);
  return status;
}

void ReportInstallStatusToUpdater(ArchiveType archive_type,
                                  InstallStatus status) {
  UpdateInstallStatusForChannel(
      install_modes::GetInstallDetails()->system_level(), archive_type,
      ExitCodeForStatus(status));
}

}  // namespace installer
