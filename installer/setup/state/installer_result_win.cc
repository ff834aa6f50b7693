#include "installer/setup/state/installer_result_win.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "installer/setup/state/install_status.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/operations/installer_result_win.h"
#include "installer/util/work_items/work_item.h"
#include "installer/util/work_items/work_item_list.h"

namespace installer {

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
