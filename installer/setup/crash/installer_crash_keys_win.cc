#include "installer/setup/crash/installer_crash_keys_win.h"

#include "install_modes/install_details.h"
#include "kit/crash/crash_keys.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"

namespace installer {

void SetInstallerCrashKeys(const InstallerState& state) {
  const kit::CrashKey operation("operation", 64);
  switch (state.operation()) {
    case InstallerState::Operation::kInstall:
      operation.Set("single-install-or-update");
      break;
    case InstallerState::Operation::kUninstall:
      operation.Set("uninstall");
      break;
    case InstallerState::Operation::kNone:
      // An initialized state always has an operation; a key left unset says
      // so in a report.
      break;
  }
  kit::CrashKey("system-level", 6)
      .Set(state.IsSystemLevel() ? "true" : "false");
  if (!state.state_key().empty())
    kit::CrashKey("state-key", 256).Set(kit::WideToUTF8(state.state_key()));

  const install_modes::InstallDetails* details =
      install_modes::GetInstallDetails();
  CHECK(details) << "crash keys before the install details";
  kit::CrashKey("ap", 50).Set(kit::WideToUTF8(details->update_ap()));
  kit::CrashKey("cohort-name", 32)
      .Set(kit::WideToUTF8(details->update_cohort_name()));
}

}  // namespace installer
