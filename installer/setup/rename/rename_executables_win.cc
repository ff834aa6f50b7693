#include "installer/setup/rename/rename_executables_win.h"

#include <windows.h>

#include <memory>
#include <string>

#include "installer/setup/new_version/install_new_version_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/update_items/update_work_items_win.h"
#include "installer/util/file_items/delete_tree_work_item.h"
#include "installer/util/file_items/move_tree_work_item.h"
#include "installer/util/file_items/self_cleaning_temp_dir_win.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/app_command_win.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/work_items/conditional_work_item.h"
#include "installer/util/work_items/work_item_conditions_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/version_number.h"
#include "kit/win/module_version_info.h"

namespace installer {
namespace {

// The app command, and at user level the Clients value, that the in-use
// update registered to run this swap.
constexpr wchar_t kRenameCommandId[] = L"cmd";
// The updater reads its values in the 32-bit view.
constexpr REGSAM kView = KEY_WOW64_32KEY;

// The version the running setup was built as: the rename is run by the new
// version's own setup, so it is the version now being put in place.
kit::VersionNumber ProductVersionOf(const kit::PathName& setup_path) {
  const std::unique_ptr<kit::ModuleVersionInfo> info =
      kit::ModuleVersionInfo::Create(setup_path);
  return kit::VersionNumber(
      info ? kit::WideToUTF8(info->GetStringValue(L"ProductVersion")) : "");
}

void AddExecutableMoves(const kit::PathName& target, const kit::PathName& temp,
                        WorkItemList* list) {
  const MoveTreeOptions options;
  list->AddMoveTreeWorkItem(target.Append(kBrowserExe),
                            target.Append(kOldBrowserExe), temp, options);
  list->AddMoveTreeWorkItem(target.Append(kNewBrowserExe),
                            target.Append(kBrowserExe), temp, options);
  // An install from before the proxy existed has none to move aside.
  std::unique_ptr<ConditionalWorkItem> existing_proxy =
      WorkItem::CreateConditionalWorkItem(
          std::make_unique<FileExistsCondition>(target.Append(kProxyExe)),
          WorkItem::CreateMoveTreeWorkItem(target.Append(kProxyExe),
                                           target.Append(kOldProxyExe), temp,
                                           options),
          nullptr);
  existing_proxy->set_log_message("ExistingProxyRenameItem");
  list->AddWorkItem(std::move(existing_proxy));
  list->AddMoveTreeWorkItem(target.Append(kNewProxyExe),
                            target.Append(kProxyExe), temp, options);
}

void AddPendingRenameRemoval(const InstallerState& installer_state,
                             WorkItemList* list) {
  const HKEY root = installer_state.root_key();
  const std::wstring clients = GetClientsKeyPath();
  list->AddDeleteRegValueWorkItem(root, clients, kView, L"opv");
  list->AddDeleteRegValueWorkItem(root, clients, kView, L"cpv");
  AppCommand(kRenameCommandId, L"").AddDeleteAppCommandWorkItems(root, list);
  if (!installer_state.IsSystemLevel())
    list->AddDeleteRegValueWorkItem(root, clients, kView, kRenameCommandId);
  AddChannelWorkItems(root, clients, list);
}

}  // namespace

InstallStatus RenameExecutables(const kit::PathName& setup_path,
                                const InstallationState& installation_state,
                                const InstallerState& installer_state) {
  const kit::PathName& target = installer_state.target_path();
  // Without one (no folder to install in could be found) every name below
  // would be taken in the current directory.
  if (!target.IsAbsolute()) {
    LOG(ERROR) << "No install directory to rename the executables in.";
    return kRenameFailed;
  }
  const kit::PathName temp_parent = target.DirName();
  SelfCleaningTempDir temp_dir;
  if (!temp_dir.Initialize(temp_parent, L"Temp")) {
    PLOG(ERROR) << "Failed to create Temp directory "
                << kit::WideToUTF8(temp_parent.Append(L"Temp").value());
    return kRenameFailed;
  }
  const kit::PathName& temp = temp_dir.path();

  InstallStatus status = kRenameFailed;
  // Finishing the update of a version that cannot be told would register
  // helpers and clean-up commands for no version at all.
  const kit::VersionNumber version = ProductVersionOf(setup_path);
  if (!version.IsValid()) {
    LOG(ERROR) << "Failed to extract product version from "
               << kit::WideToUTF8(setup_path.value());
  } else {
    std::unique_ptr<WorkItemList> list = WorkItem::CreateWorkItemList();
    AddExecutableMoves(target, temp, list.get());
    AddFinalizeUpdateWorkItems(installation_state, version, installer_state,
                               setup_path, list.get());
    AddPendingRenameRemoval(installer_state, list.get());
    // Still held by a browser that outlived the wait for it; the reboot or
    // the background deletion takes them later.
    list->AddDeleteTreeWorkItem(target.Append(kOldBrowserExe), temp)
        ->set_best_effort(true);
    list->AddDeleteTreeWorkItem(target.Append(kOldProxyExe), temp)
        ->set_best_effort(true);

    if (list->Do()) {
      LaunchDeleteOldVersionsProcess(setup_path, installer_state);
      status = kRenameDone;
    } else {
      LOG(ERROR) << "Renaming of executables failed. Rolling back any changes.";
      list->Rollback();
    }
  }
  VLOG(1) << "Deleting temporary directory " << kit::WideToUTF8(temp.value());
  return status;
}

}  // namespace installer
