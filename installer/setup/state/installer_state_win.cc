#include "installer/setup/state/installer_state_win.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "install_modes/install_level_win.h"
#include "installer/setup/state/installer_stage.h"
#include "installer/util/operations/install_directories_win.h"
#include "installer/util/operations/installer_result_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/product_state/product_state_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/command_line_args.h"
#include "kit/logging.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/version_number.h"
#include "kit/win/file_util.h"

namespace installer {
InstallerState::InstallerState() = default;
InstallerState::~InstallerState() = default;

void InstallerState::Initialize(const kit::CommandLineArgs& command_line,
                                const InitialPreferences& preferences,
                                const InstallationState& installation_state) {
  Reset();
  const bool system_level = preferences.IsSystemLevel();
  level_ = system_level ? Level::kSystem : Level::kUser;
  root_key_ = install_modes::RootKeyForLevel(system_level);

  preferences.GetBool("verbose_logging", &verbose_logging_);
  preferences.GetBool("msi", &msi_);
  if (!msi_) {
    const ProductState* product_state =
        installation_state.GetProductState(system_level);
    if (product_state) msi_ = product_state->msi();
  }

  operation_ = command_line.HasSwitch("uninstall") ? Operation::kUninstall
                                                   : Operation::kInstall;
  target_path_ = GetDefaultInstallPath(system_level, preferences);
  state_key_ = GetClientStateKeyPath();
  VLOG(1) << (operation_ == Operation::kUninstall ? "Uninstall Tresk"
                                                  : "Install Tresk");
  critical_update_version_ = kit::VersionNumber(
      command_line.GetSwitchValueASCII("critical-update-version"));
}

void InstallerState::Reset() {
  operation_ = Operation::kNone;
  target_path_ = kit::PathName();
  state_key_.clear();
  critical_update_version_ = kit::VersionNumber();
  level_ = Level::kNone;
  root_key_ = nullptr;
  msi_ = false;
  verbose_logging_ = false;
}

kit::VersionNumber InstallerState::GetCurrentVersion(
    const InstallationState& installation_state) const {
  const ProductState* product_state =
      installation_state.GetProductState(IsSystemLevel());
  if (!product_state || !product_state->version()) return kit::VersionNumber();
  // The old version keeps running until the waiting program replaces it.
  if (product_state->old_version() &&
      kit::PathExists(target_path_.Append(kNewBrowserExe))) {
    return *product_state->old_version();
  }
  return *product_state->version();
}

kit::VersionNumber InstallerState::CriticalUpdateVersionFor(
    const kit::VersionNumber& current_version,
    const kit::VersionNumber& new_version) const {
  const kit::VersionNumber& critical = critical_update_version_;
  if (!critical.IsValid() || !new_version.IsValid()) {
    return kit::VersionNumber();
  }
  if (current_version.IsValid() && current_version >= critical) {
    return kit::VersionNumber();
  }
  if (new_version < critical) return kit::VersionNumber();
  return critical;
}

kit::PathName InstallerState::VersionInstallerDir(
    const kit::VersionNumber& version) const {
  return target_path_.Append(kit::UTF8ToWide(version.ToString()))
      .Append(L"Installer");
}

void InstallerState::SetStage(InstallerStage stage) {
  stage_ = stage;
  WriteInstallerProgress(IsSystemLevel(), state_key_,
                         static_cast<uint32_t>(ProgressForStage(stage)));
}

void WriteInstallerResult(const InstallerState& installer_state,
                          InstallStatus status, int32_t message_id,
                          const std::optional<std::wstring>& launch_command) {
  std::unique_ptr<WorkItemList> list = WorkItem::CreateWorkItemList();
  list->set_log_message("Write Installer Result");
  list->set_best_effort(true);
  list->set_rollback_enabled(false);
  AddInstallerResultItems(installer_state.IsSystemLevel(),
                          installer_state.state_key(), status, message_id,
                          launch_command, list.get());
  list->Do();
}

}  // namespace installer
