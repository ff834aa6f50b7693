#include "installer/setup/user_cleanup/os_upgrade_cleanup_win.h"

#include <memory>

#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/work_list/active_setup_items_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

void CleanupOsUpgradeCommand(const InstallerState& installer_state) {
  std::unique_ptr<WorkItemList> list = WorkItem::CreateWorkItemList();
  list->set_log_message("Cleanup OS upgrade command");
  list->set_best_effort(true);
  list->set_rollback_enabled(false);
  // An uninstall run names neither a setup nor a version: only the deletion
  // of the command is added.
  AddOsUpgradeWorkItems(installer_state, kit::PathName(), kit::VersionNumber(),
                        list.get());
  list->Do();
}

}  // namespace installer
