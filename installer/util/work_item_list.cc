#include "installer/util/work_item_list.h"

#include <utility>

#include "installer/util/callback_work_item.h"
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

void WorkItemList::RollbackImpl() {
  for (const std::unique_ptr<WorkItem>& item : executed_) item->Rollback();
}

}  // namespace installer
