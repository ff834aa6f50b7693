#ifndef INSTALLER_UTIL_WORK_ITEMS_CONDITIONAL_WORK_ITEM_H_
#define INSTALLER_UTIL_WORK_ITEMS_CONDITIONAL_WORK_ITEM_H_

// The work item that runs one of two items, chosen by a condition tested when
// it runs, and the condition interface.

#include <memory>
#include <vector>

#include "installer/util/work_items/work_item_win.h"

namespace installer {

// A test made when a ConditionalWorkItem runs.
class WorkItemCondition {
 public:
  virtual ~WorkItemCondition() = default;
  virtual bool ShouldRun() const = 0;
};

// Runs one of two items, chosen by a condition tested when it runs; rollback
// undoes the item that ran. The sub-items keep their own best-effort and
// rollback flags; the flags of this item (set by a list) apply to its own
// result only.
class ConditionalWorkItem : public WorkItem {
 public:
  ~ConditionalWorkItem() override;

 protected:
  friend class WorkItem;
  // `condition` and `if_item` are required; `else_item` may be null (then a
  // false condition runs nothing and succeeds).
  ConditionalWorkItem(std::unique_ptr<WorkItemCondition> condition,
                      std::unique_ptr<WorkItem> if_item,
                      std::unique_ptr<WorkItem> else_item);

  bool DoImpl() override;
  void RollbackImpl() override;
  bool IsComposite() const override { return true; }
  void DescribeChildren(std::vector<WorkItemListing>* children) const override;

 private:
  std::unique_ptr<WorkItemCondition> condition_;
  std::unique_ptr<WorkItem> if_item_;
  std::unique_ptr<WorkItem> else_item_;
  bool condition_result_ = false;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_WORK_ITEMS_CONDITIONAL_WORK_ITEM_H_
