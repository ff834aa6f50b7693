#include "installer/setup/update_items/update_work_items_win.h"

#include <memory>
#include <utility>

#include "install_modes/install_details.h"
#include "installer/setup/update_items/downgrade_cleanup_win.h"
#include "installer/setup/update_items/helper_paths.h"
#include "installer/setup/update_items/tracing_service_items_win.h"
#include "installer/setup/update_items/wer_helper_items_win.h"
#include "installer/util/file_items/move_tree_work_item.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_paths/mode_switches.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/app_command_win.h"
#include "installer/util/updater/channel_override_work_item.h"
#include "installer/util/work_items/conditional_work_item.h"
#include "installer/util/work_items/create_reg_key_work_item_win.h"
#include "installer/util/work_items/delete_reg_key_work_item_win.h"
#include "installer/util/work_items/delete_reg_value_work_item_win.h"
#include "installer/util/work_items/set_reg_value_work_item_win.h"
#include "installer/util/work_items/work_item_conditions_win.h"
#include "kit/command_line_args.h"
#include "kit/string_conversions.h"

namespace installer {
namespace {

// The updater reads its values in the 32-bit view.
constexpr REGSAM kView = KEY_WOW64_32KEY;
constexpr wchar_t kRenameCommandId[] = L"cmd";
constexpr wchar_t kCleanInstallRequiredForVersionBelow[] = L"85.0.4169.0";

std::wstring VersionText(const kit::VersionNumber& version) {
  return kit::ASCIIToWide(version.ToString());
}

bool ChannelFromUpdater() {
  return install_modes::GetInstallDetails()->channel_origin() ==
         install_modes::ChannelOrigin::UPDATER;
}

// The command that finishes an in-use update: the new setup renames the
// waiting executable once the browser has let go of the old one.
std::wstring RenameCommand(const InstallerState& installer_state,
                           const kit::PathName& new_setup_copy) {
  kit::CommandLineArgs command(new_setup_copy.value());
  command.AppendSwitch("rename-tresk-exe");
  if (installer_state.IsSystemLevel()) command.AppendSwitch("system-level");
  if (installer_state.verbose_logging()) {
    command.AppendSwitch("verbose-logging");
  }
  AppendModeSwitches(&command);
  return command.ToString();
}

void AddProxyMove(const InstallParams& params, const wchar_t* destination_name,
                  WorkItemList* list) {
  MoveTreeOptions options;
  options.lenient_deletion = true;
  list->AddMoveTreeWorkItem(
      params.src_path.Append(kProxyExe),
      params.installer_state.target_path().Append(destination_name),
      params.temp_path, options);
}

std::unique_ptr<WorkItemList> MakeInUseList(
    const InstallParams& params, const kit::PathName& new_setup_copy) {
  const InstallerState& state = params.installer_state;
  const HKEY root = state.root_key();
  const std::wstring clients = GetClientsKeyPath();
  auto list = WorkItem::CreateWorkItemList();
  list->set_log_message("InUseUpdateWorkItemList");
  if (params.current_version.IsValid()) {
    list->AddSetRegStringValueWorkItem(root, clients, kView, L"opv",
                                       VersionText(params.current_version),
                                       true);
  }
  const kit::VersionNumber critical = state.CriticalUpdateVersionFor(
      params.current_version, params.new_version);
  if (critical.IsValid()) {
    list->AddSetRegStringValueWorkItem(root, clients, kView, L"cpv",
                                       VersionText(critical), true);
  } else {
    list->AddDeleteRegValueWorkItem(root, clients, kView, L"cpv");
  }
  const std::wstring rename = RenameCommand(state, new_setup_copy);
  AppCommand(kRenameCommandId, rename)
      .AddCreateAppCommandWorkItems(root, list.get());
  if (!state.IsSystemLevel()) {
    list->AddSetRegStringValueWorkItem(root, clients, kView, L"cmd", rename,
                                       true);
  }
  AddProxyMove(params, kNewProxyExe, list.get());
  return list;
}

std::unique_ptr<WorkItemList> MakeRegularList(
    const InstallParams& params, const kit::PathName& new_setup_copy) {
  const InstallerState& state = params.installer_state;
  const HKEY root = state.root_key();
  const std::wstring clients = GetClientsKeyPath();
  auto list = WorkItem::CreateWorkItemList();
  list->set_log_message("RegularUpdateWorkItemList");
  AddChannelWorkItems(root, clients, list.get());
  AddFinalizeUpdateWorkItems(params.installation_state, params.new_version,
                             state, new_setup_copy, list.get());
  list->AddDeleteRegValueWorkItem(root, clients, kView, L"opv");
  list->AddDeleteRegValueWorkItem(root, clients, kView, L"cpv");
  AppCommand(kRenameCommandId, L"")
      .AddDeleteAppCommandWorkItems(root, list.get());
  if (!state.IsSystemLevel()) {
    list->AddDeleteRegValueWorkItem(root, clients, kView, L"cmd");
  }
  AddProxyMove(params, kProxyExe, list.get());
  return list;
}

}  // namespace

void AddUpdateWorkItems(const InstallParams& params, WorkItemList* list) {
  const InstallerState& state = params.installer_state;
  const kit::PathName new_setup_copy =
      state.VersionInstallerDir(params.new_version)
          .Append(params.setup_path.BaseName());
  // Decided when the list runs: an earlier item moves the new executable
  // aside as `kNewBrowserExe` only when the browser is in use.
  list->AddWorkItem(WorkItem::CreateConditionalWorkItem(
      std::make_unique<FileExistsCondition>(
          state.target_path().Append(kNewBrowserExe)),
      MakeInUseList(params, new_setup_copy),
      MakeRegularList(params, new_setup_copy)));

  if (state.is_msi()) {
    AddMsiMarkerWorkItem(state, list);
    // An MSI install is listed by Windows Installer, not by its own entry.
    list->AddDeleteRegKeyWorkItem(state.root_key(), GetUninstallRegistryPath(),
                                  kView)
        ->set_best_effort(true);
  }
  if (state.IsSystemLevel()) {
    list->AddCreateRegKeyWorkItem(HKEY_LOCAL_MACHINE,
                                  GetClientStateMediumKeyPath(), kView)
        ->set_best_effort(true);
  }
  if (ChannelFromUpdater()) {
    auto channel_override = std::make_unique<ChannelOverrideWorkItem>();
    channel_override->set_best_effort(true);
    list->AddWorkItem(std::move(channel_override));
  }
}

void AddChannelWorkItems(HKEY root, const std::wstring& clients_key,
                         WorkItemList* list) {
  if (!ChannelFromUpdater()) {
    list->AddDeleteRegValueWorkItem(root, clients_key, kView, L"channel");
    return;
  }
  const std::optional<std::wstring_view> channel =
      install_modes::GetInstallDetails()->channel_override();
  list->AddSetRegStringValueWorkItem(root, clients_key, kView, L"channel",
                                     channel.value_or(std::wstring_view()),
                                     true);
}

void AddFinalizeUpdateWorkItems(const InstallationState& installation_state,
                                const kit::VersionNumber& new_version,
                                const InstallerState& installer_state,
                                const kit::PathName& new_setup_copy,
                                WorkItemList* list) {
  const HKEY root = installer_state.root_key();
  const kit::PathName& target = installer_state.target_path();
  AddDowngradeCleanupItems(new_version, list);
  AddOldWerHelperRegistrationCleanupItems(root, target, list);
  AddWerHelperRegistration(root, GetWerHelperPath(target, new_version), list);
  if (installer_state.IsSystemLevel()) {
    AddTracingServiceItems(installation_state, installer_state, new_version,
                           list);
  }
  const std::wstring client_state = GetClientStateKeyPath();
  list->AddSetRegStringValueWorkItem(
      root, client_state, kView, L"DowngradeCleanupCommand",
      BuildDowngradeCleanupCommand(new_setup_copy, installer_state), true);
  list->AddSetRegStringValueWorkItem(
      root, client_state, kView, L"CleanInstallRequiredForVersionBelow",
      kCleanInstallRequiredForVersionBelow, true);
  const std::wstring labels_key = installer_state.IsSystemLevel()
                                      ? GetClientStateMediumKeyPath()
                                      : client_state;
  list->AddDeleteRegValueWorkItem(root, labels_key, kView, L"experiment_labels")
      ->set_best_effort(true);
}

void AddMsiMarkerWorkItem(const InstallerState& installer_state,
                          WorkItemList* list) {
  WorkItem* item = list->AddSetRegDwordValueWorkItem(installer_state.root_key(),
                                                     GetClientStateKeyPath(),
                                                     kView, L"msi", 1, true);
  item->set_best_effort(true);
  item->set_log_message("Could not write MSI marker!");
}

}  // namespace installer
