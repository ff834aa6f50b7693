#include "installer/setup/update_items/system_tracing_win.h"

#include <memory>

#include "installer/setup/update_items/helper_paths.h"
#include "kit/logging.h"
#include "kit/win/user_rights.h"

namespace installer {
namespace {

constexpr char kDeveloperSwitch[] = "developer";

}  // namespace

InstallStatus CheckSystemTracingPreconditions(
    const kit::CommandLineArgs& command_line,
    const InstallerState& installer_state,
    const kit::VersionNumber& current_version) {
  if (!command_line.HasSwitch(kDeveloperSwitch) &&
      !(installer_state.IsSystemLevel() && current_version.IsValid())) {
    LOG(ERROR) << "system tracing is only supported for existing per-machine "
                  "installs.";
    return kInstallFailed;
  }
  if (!kit::GetUserRights().IsUserAnAdmin()) {
    LOG(ERROR) << "system tracing setup requires administrative rights.";
    return kInsufficientRights;
  }
  return kInstallRepaired;
}

InstallStatus EnableSystemTracing(const kit::CommandLineArgs& command_line,
                                  const kit::PathName& setup_path,
                                  const InstallerState& installer_state,
                                  const kit::VersionNumber& current_version) {
  const InstallStatus allowed = CheckSystemTracingPreconditions(
      command_line, installer_state, current_version);
  if (allowed != kInstallRepaired) return allowed;
  const kit::PathName program =
      command_line.HasSwitch(kDeveloperSwitch)
          ? setup_path.DirName().Append(L"elevated_tracing_service.exe")
          : GetTracingServicePath(installer_state.target_path(),
                                  current_version);
  std::unique_ptr<InstallServiceWorkItem> item =
      MakeTracingServiceItem(program);
  if (item->Do()) return kInstallRepaired;
  item->Rollback();
  return kInstallFailed;
}

InstallStatus DisableSystemTracing(const kit::CommandLineArgs& command_line,
                                   const InstallerState& installer_state,
                                   const kit::VersionNumber& current_version) {
  const InstallStatus allowed = CheckSystemTracingPreconditions(
      command_line, installer_state, current_version);
  if (allowed != kInstallRepaired) return allowed;
  return DeleteTracingService() ? kInstallRepaired : kInstallFailed;
}

}  // namespace installer
