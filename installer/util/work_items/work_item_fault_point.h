#ifndef INSTALLER_UTIL_WORK_ITEMS_WORK_ITEM_FAULT_POINT_H_
#define INSTALLER_UTIL_WORK_ITEMS_WORK_ITEM_FAULT_POINT_H_

// The one place where any single step of an install can be made to fail, so
// that tests prove rollback undoes exactly what ran. Null unless set.

#include <functional>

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

 private:
  WorkItemFaultTiming timing_;
  WorkItemFaultHook hook_;
  ScopedWorkItemFaultPoint* previous_;
};

// The fault point in force, or null.
const ScopedWorkItemFaultPoint* CurrentWorkItemFaultPoint();

}  // namespace installer

#endif  // INSTALLER_UTIL_WORK_ITEMS_WORK_ITEM_FAULT_POINT_H_
