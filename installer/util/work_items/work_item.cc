#include "installer/util/work_items/work_item.h"

#include <utility>

#include "installer/util/work_items/callback_work_item.h"
#include "installer/util/work_items/conditional_work_item.h"
#include "installer/util/work_items/create_reg_key_work_item.h"
#include "installer/util/work_items/delete_reg_key_work_item.h"
#include "installer/util/work_items/delete_reg_value_work_item.h"
#include "installer/util/work_items/set_reg_value_work_item.h"
#include "installer/util/work_items/work_item_list.h"

namespace installer {

WorkItem::WorkItem() = default;

WorkItem::~WorkItem() = default;

bool WorkItem::Do() {
  const bool result = DoImpl();
  state_ = AFTER_DO;
  return result || best_effort_;
}

void WorkItem::Rollback() {
  if (rollback_enabled_) RollbackImpl();
  state_ = AFTER_ROLLBACK;
}

std::unique_ptr<WorkItemList> WorkItem::CreateWorkItemList() {
  return std::unique_ptr<WorkItemList>(new WorkItemList());
}

std::unique_ptr<CallbackWorkItem> WorkItem::CreateCallbackWorkItem(
    DoCallback do_callback, RollbackCallback rollback_callback) {
  return std::unique_ptr<CallbackWorkItem>(new CallbackWorkItem(
      std::move(do_callback), std::move(rollback_callback)));
}

std::unique_ptr<ConditionalWorkItem> WorkItem::CreateConditionalWorkItem(
    std::unique_ptr<WorkItemCondition> condition,
    std::unique_ptr<WorkItem> if_item, std::unique_ptr<WorkItem> else_item) {
  return std::unique_ptr<ConditionalWorkItem>(new ConditionalWorkItem(
      std::move(condition), std::move(if_item), std::move(else_item)));
}

std::unique_ptr<CreateRegKeyWorkItem> WorkItem::CreateCreateRegKeyWorkItem(
    HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access) {
  return std::make_unique<CreateRegKeyWorkItem>(predefined_root, key_path,
                                                wow64_access);
}

std::unique_ptr<DeleteRegKeyWorkItem> WorkItem::CreateDeleteRegKeyWorkItem(
    HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access) {
  return std::make_unique<DeleteRegKeyWorkItem>(predefined_root, key_path,
                                                wow64_access);
}

std::unique_ptr<DeleteRegValueWorkItem> WorkItem::CreateDeleteRegValueWorkItem(
    HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
    std::wstring_view value_name) {
  return std::make_unique<DeleteRegValueWorkItem>(predefined_root, key_path,
                                                  wow64_access, value_name);
}

std::unique_ptr<SetRegValueWorkItem> WorkItem::CreateSetRegStringValueWorkItem(
    HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
    std::wstring_view value_name, std::wstring_view value, bool overwrite) {
  return std::make_unique<SetRegValueWorkItem>(
      predefined_root, key_path, wow64_access, value_name, value, overwrite);
}

std::unique_ptr<SetRegValueWorkItem> WorkItem::CreateSetRegDwordValueWorkItem(
    HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
    std::wstring_view value_name, DWORD value, bool overwrite) {
  return std::make_unique<SetRegValueWorkItem>(
      predefined_root, key_path, wow64_access, value_name, value, overwrite);
}

std::unique_ptr<SetRegValueWorkItem> WorkItem::CreateSetRegQwordValueWorkItem(
    HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
    std::wstring_view value_name, int64_t value, bool overwrite) {
  return std::make_unique<SetRegValueWorkItem>(
      predefined_root, key_path, wow64_access, value_name, value, overwrite);
}

std::unique_ptr<SetRegValueWorkItem>
WorkItem::CreateSetRegValueFromCallbackWorkItem(
    HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
    std::wstring_view value_name, GetValueCallback get_value_callback) {
  return std::make_unique<SetRegValueWorkItem>(predefined_root, key_path,
                                               wow64_access, value_name,
                                               std::move(get_value_callback));
}

}  // namespace installer
