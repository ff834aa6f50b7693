#include "installer/setup/entry/setup_dispatch_win.h"

#include <memory>
#include <optional>

#include "install_modes/install_details.h"
#include "installer/setup/entry/elevated_relaunch_win.h"
#include "installer/setup/entry/install_histograms_win.h"
#include "installer/setup/entry/one_shot_switches_win.h"
#include "installer/setup/entry/setup_com_scope_win.h"
#include "installer/setup/entry/switch_checks.h"
#include "installer/setup/install_run/after_install_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/state/setup_singleton_win.h"
#include "installer/util/operations/install_status.h"
#include "installer/util/operations/system_checks_win.h"
#include "installer/util/strings/installer_strings.h"
#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/version_number.h"
#include "kit/win/user_rights.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

// The install or uninstall: the only runs that take the singleton
// here and keep metrics.
int InstallOrUninstall(const SetupRun& run, const kit::PathName& setup_path) {
  std::unique_ptr<SetupSingleton> singleton =
      SetupSingleton::Acquire(run.command_line, run.preferences,
                              run.installation_state, run.installer_state);
  if (!singleton) {
    WriteInstallerResult(*run.installer_state, kSetupBusy,
                         messages::kInstallOperationInProgress, std::nullopt);
    return kSetupBusy;
  }

  const bool uninstall = run.command_line.HasSwitch("uninstall");
  InstallStatus status = kUnknownStatus;
  if (uninstall) {
    if (run.roads.run_uninstall) {
      status =
          run.roads.run_uninstall(*run.installation_state, run.installer_state,
                                  setup_path, run.command_line);
    } else {
      LOG(ERROR) << "This setup cannot uninstall";
    }
  } else if (run.roads.run_install) {
    status = run.roads.run_install(*run.installation_state, setup_path,
                                   run.command_line, run.preferences,
                                   run.installer_state);
    WriteReferralCode(run.command_line, status);
    RemoveLegacyInstallEntries(*run.installer_state, status);
  } else {
    LOG(ERROR) << "This setup cannot install";
  }

  RecordInstallHistograms(status, run.histogram_recorder);
  // Windows Installer treats any other code of its uninstall as a failure
  // and would keep its package registered.
  const int exit_code = uninstall && run.installer_state->is_msi()
                            ? 0
                            : ExitCodeForStatus(status);
  VLOG(1) << "Installation complete, returning: " << exit_code;
  return exit_code;
}

}  // namespace

int DispatchSetup(const SetupRun& run) {
  const kit::CommandLineArgs& command_line = run.command_line;
  if (command_line.HasSwitch("uninstall")) run.histogram_store->Disable();

  if (!IsOsSupported()) {
    LOG(ERROR) << "Tresk only supports Windows 10 or later.";
    WriteInstallerResult(*run.installer_state, kOsNotSupported,
                         messages::kInstallOsNotSupported, std::nullopt);
    return kOsNotSupported;
  }

  const SetupComScope com;
  if (!com.Succeeded()) {
    WriteInstallerResult(*run.installer_state, kOsError,
                         messages::kInstallOsError, std::nullopt);
    return kOsError;
  }

  if (!InstallModeAllowsRun(*install_modes::GetInstallDetails()->mode(),
                            run.system_level_requested, command_line)) {
    return kModeNotSupported;
  }
  if (HasUnsupportedSwitch(command_line)) return kInvalidOption;

  kit::PathName setup_path;
  kit::GetPathLookup().Get(kit::PATH_PROGRAM_FILE, &setup_path);
  const kit::VersionNumber current_version =
      run.installer_state->GetCurrentVersion(*run.installation_state);
  if (command_line.HasSwitch("configure-browser-in-directory"))
    run.histogram_store->Disable();

  const OneShotContext context{
      command_line,         run.preferences, *run.installation_state,
      *run.installer_state, setup_path,      current_version};
  if (const std::optional<int> exit_code = RunOneShotSwitch(context))
    return *exit_code;

  if (run.system_level_requested && !kit::GetUserRights().IsUserAnAdmin())
    return RelaunchElevated(command_line, *run.installer_state);
  return InstallOrUninstall(run, setup_path);
}

}  // namespace installer
