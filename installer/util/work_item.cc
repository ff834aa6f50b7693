#include "installer/util/work_item.h"

#include <utility>

#include "installer/util/callback_work_item.h"
#include "installer/util/conditional_work_item.h"
#include "installer/util/work_item_list.h"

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

}  // namespace installer
