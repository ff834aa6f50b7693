#ifndef INSTALLER_UTIL_WORK_ITEMS_WORK_ITEM_FAULT_POINT_H_
#define INSTALLER_UTIL_WORK_ITEMS_WORK_ITEM_FAULT_POINT_H_

// The one place where any single step of an install can be made to fail, so
// that tests prove rollback undoes exactly what ran. Null unless set.

#include <functional>
#include <utility>

namespace installer {

class WorkItem;

// Whether the hook is asked before a step (the step then does not run when
// the answer is false) or after it (the step has acted and still fails).
enum class WorkItemFaultTiming {
  kBeforeStep,
  kAfterStep,
};

// Asked for every leaf item (not for lists or conditional items); false makes
// that item fail as if its own step had failed, best-effort flag included.
using WorkItemFaultHook = std::function<bool(const WorkItem& item)>;

// Installs `hook` process-wide for its lifetime and restores the previous
// one after. Main thread only, like the lists it steers.
class ScopedWorkItemFaultPoint {
 public:
  ScopedWorkItemFaultPoint(WorkItemFaultTiming timing, WorkItemFaultHook hook);
  ScopedWorkItemFaultPoint(const ScopedWorkItemFaultPoint&) = delete;
  ScopedWorkItemFaultPoint& operator=(const ScopedWorkItemFaultPoint&) = delete;
  ~ScopedWorkItemFaultPoint();

  WorkItemFaultTiming timing() const { return timing_; }
  // True when `item` may go on.
  bool Allows(const WorkItem& item) const { return hook_(item); }

  // Also asked for every leaf about to be rolled back; false leaves that
  // leaf as it is, so that a test can show its check of the restored
  // machine catches a single missing rollback. None by default.
  void set_rollback_hook(WorkItemFaultHook hook) {
    rollback_hook_ = std::move(hook);
  }
  bool AllowsRollback(const WorkItem& item) const {
    return !rollback_hook_ || rollback_hook_(item);
  }

 private:
  WorkItemFaultTiming timing_;
  WorkItemFaultHook hook_;
  WorkItemFaultHook rollback_hook_;
  ScopedWorkItemFaultPoint* previous_;
};

// The fault point in force, or null.
const ScopedWorkItemFaultPoint* CurrentWorkItemFaultPoint();

// Where the item a hook is asked about stands, so that a hook can keep to
// one list of a process that runs several.
struct WorkItemFaultContext {
  // The leaves whose own step is running around it (itself not counted):
  // nonzero for the inner steps of an item that runs a list of its own.
  int enclosing_steps = 0;
  // Counts from 1 the items started outside any other item (usually whole
  // lists) in this process; the asked item runs within the last of them.
  int outermost_runs = 0;
  // That last outermost item; it runs as long as any item within it is
  // asked about.
  const WorkItem* outermost = nullptr;
};
const WorkItemFaultContext& CurrentWorkItemFaultContext();

namespace internal {

// Kept by WorkItem::Do for the context above: around each item's whole run,
// and again, `acting`, around a leaf's own step.
class ScopedRunningWorkItem {
 public:
  ScopedRunningWorkItem(const WorkItem& item, bool acting);
  ScopedRunningWorkItem(const ScopedRunningWorkItem&) = delete;
  ScopedRunningWorkItem& operator=(const ScopedRunningWorkItem&) = delete;
  ~ScopedRunningWorkItem();

 private:
  bool acting_;
};

}  // namespace internal

}  // namespace installer

#endif  // INSTALLER_UTIL_WORK_ITEMS_WORK_ITEM_FAULT_POINT_H_
