#include "installer/util/work_items/work_item_win.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>
#include <utility>

#include "installer/util/work_items/callback_work_item.h"
#include "installer/util/work_items/conditional_work_item.h"
#include "installer/util/work_items/create_reg_key_work_item_win.h"
#include "installer/util/work_items/delete_reg_key_work_item_win.h"
#include "installer/util/work_items/delete_reg_value_work_item_win.h"
#include "installer/util/work_items/set_reg_value_work_item_win.h"
#include "installer/util/work_items/work_item_fault_point.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "kit/logging.h"

namespace installer {

WorkItem::WorkItem() = default;

WorkItem::~WorkItem() = default;

namespace {

// The demangled class name of `item` without its namespaces.
std::string KindOf(const WorkItem& item) {
  const char* mangled = typeid(item).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

bool WorkItem::Do() {
  const internal::ScopedRunningWorkItem running(*this, /*acting=*/false);
  const ScopedWorkItemFaultPoint* fault =
      IsComposite() ? nullptr : CurrentWorkItemFaultPoint();
  bool result = false;
  if (fault && fault->timing() == WorkItemFaultTiming::kBeforeStep &&
      !fault->Allows(*this)) {
    LOG(ERROR) << "Injected fault before " << log_message_;
    step_skipped_ = true;
  } else {
    if (IsComposite()) {
      result = DoImpl();
    } else {
      const internal::ScopedRunningWorkItem acting(*this, /*acting=*/true);
      result = DoImpl();
    }
    if (fault && fault->timing() == WorkItemFaultTiming::kAfterStep &&
        !fault->Allows(*this)) {
      LOG(ERROR) << "Injected fault after " << log_message_;
      result = false;
    }
  }
  state_ = AFTER_DO;
  return result || best_effort_;
}

void WorkItem::Rollback() {
  const ScopedWorkItemFaultPoint* fault =
      IsComposite() ? nullptr : CurrentWorkItemFaultPoint();
  if (rollback_enabled_ && !step_skipped_) {
    if (fault && !fault->AllowsRollback(*this)) {
      LOG(ERROR) << "Injected skip of the rollback of " << log_message_;
    } else {
      RollbackImpl();
    }
  }
  state_ = AFTER_ROLLBACK;
}

WorkItemListing WorkItem::Describe() const {
  WorkItemListing listing;
  listing.kind = KindOf(*this);
  listing.log_message = log_message_;
  listing.best_effort = best_effort_;
  listing.rollback_enabled = rollback_enabled_;
  DescribeChildren(&listing.children);
  return listing;
}

void WorkItem::DescribeChildren(
    std::vector<WorkItemListing>* /*children*/) const {}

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
