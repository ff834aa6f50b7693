#include "installer/util/work_items/work_item_list_win.h"

#include <utility>

#include "installer/util/work_items/callback_work_item.h"
#include "installer/util/work_items/create_reg_key_work_item_win.h"
#include "installer/util/work_items/delete_reg_key_work_item_win.h"
#include "installer/util/work_items/delete_reg_value_work_item_win.h"
#include "installer/util/work_items/set_reg_value_work_item_win.h"
#include "kit/logging.h"

namespace installer {

WorkItemList::WorkItemList() = default;

WorkItemList::~WorkItemList() {
  // Items not yet run go first, in the order added, then the started ones,
  // newest first.
  while (!pending_.empty()) pending_.pop_front();
  while (!executed_.empty()) executed_.pop_front();
}

void WorkItemList::AddWorkItem(std::unique_ptr<WorkItem> item) {
  CHECK(item);
  pending_.push_back(std::move(item));
}

CallbackWorkItem* WorkItemList::AddCallbackWorkItem(
    DoCallback do_callback, RollbackCallback rollback_callback) {
  return Append(WorkItem::CreateCallbackWorkItem(std::move(do_callback),
                                                 std::move(rollback_callback)));
}

CreateRegKeyWorkItem* WorkItemList::AddCreateRegKeyWorkItem(
    HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access) {
  return Append(WorkItem::CreateCreateRegKeyWorkItem(predefined_root, key_path,
                                                     wow64_access));
}

DeleteRegKeyWorkItem* WorkItemList::AddDeleteRegKeyWorkItem(
    HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access) {
  return Append(WorkItem::CreateDeleteRegKeyWorkItem(predefined_root, key_path,
                                                     wow64_access));
}

DeleteRegValueWorkItem* WorkItemList::AddDeleteRegValueWorkItem(
    HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
    std::wstring_view value_name) {
  return Append(WorkItem::CreateDeleteRegValueWorkItem(
      predefined_root, key_path, wow64_access, value_name));
}

SetRegValueWorkItem* WorkItemList::AddSetRegValueFromCallbackWorkItem(
    HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
    std::wstring_view value_name, GetValueCallback get_value_callback) {
  return Append(WorkItem::CreateSetRegValueFromCallbackWorkItem(
      predefined_root, key_path, wow64_access, value_name,
      std::move(get_value_callback)));
}

SetRegValueWorkItem* WorkItemList::AddSetRegQwordValueWorkItem(
    HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
    std::wstring_view value_name, int64_t value, bool overwrite) {
  return Append(WorkItem::CreateSetRegQwordValueWorkItem(
      predefined_root, key_path, wow64_access, value_name, value, overwrite));
}

SetRegValueWorkItem* WorkItemList::AddSetRegDwordValueWorkItem(
    HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
    std::wstring_view value_name, DWORD value, bool overwrite) {
  return Append(WorkItem::CreateSetRegDwordValueWorkItem(
      predefined_root, key_path, wow64_access, value_name, value, overwrite));
}

SetRegValueWorkItem* WorkItemList::AddSetRegStringValueWorkItem(
    HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
    std::wstring_view value_name, std::wstring_view value, bool overwrite) {
  return Append(WorkItem::CreateSetRegStringValueWorkItem(
      predefined_root, key_path, wow64_access, value_name, value, overwrite));
}

bool WorkItemList::DoImpl() {
  VLOG(1) << "Beginning execution of work item list " << log_message();
  while (!pending_.empty()) {
    // The item counts as started before it runs, so that a failing item is
    // rolled back too.
    executed_.splice(executed_.begin(), pending_, pending_.begin());
    WorkItem& item = *executed_.front();
    if (best_effort()) item.set_best_effort(true);
    if (!rollback_enabled()) item.set_rollback_enabled(false);
    if (!item.Do()) {
      LOG(ERROR) << "item execution failed " << item.log_message();
      LOG(ERROR) << "Failed execution of work item list " << log_message();
      return false;
    }
  }
  VLOG(1) << "Successful execution of work item list " << log_message();
  return true;
}

void WorkItemList::DescribeChildren(
    std::vector<WorkItemListing>* children) const {
  for (auto it = executed_.rbegin(); it != executed_.rend(); ++it) {
    children->push_back((*it)->Describe());
  }
  for (const std::unique_ptr<WorkItem>& item : pending_) {
    children->push_back(item->Describe());
  }
}

void WorkItemList::RollbackImpl() {
  for (const std::unique_ptr<WorkItem>& item : executed_) item->Rollback();
}

}  // namespace installer
