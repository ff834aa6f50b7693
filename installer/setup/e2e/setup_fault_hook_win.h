#ifndef INSTALLER_SETUP_E2E_SETUP_FAULT_HOOK_WIN_H_
#define INSTALLER_SETUP_E2E_SETUP_FAULT_HOOK_WIN_H_

// The fault point of the test composition of setup: it keeps to the first
// work list the process runs (the install list) and to that list's own
// steps, counting them, failing one or leaving one's rollback out.

#include <map>

#include "installer/setup/e2e/setup_fault_plan.h"
#include "installer/util/work_items/work_item_fault_point.h"
#include "installer/util/work_items/work_item_win.h"

namespace installer::e2e {

class SetupFaultHook {
 public:
  // In force from here on, for the life of the object.
  explicit SetupFaultHook(SetupFaultPlan plan);
  SetupFaultHook(const SetupFaultHook&) = delete;
  SetupFaultHook& operator=(const SetupFaultHook&) = delete;

  int counted() const { return counted_; }

 private:
  bool Allows(const WorkItem& item);
  bool AllowsRollback(const WorkItem& item) const;
  // Appends `text` to the record file; the process ends without running
  // destructors, so nothing is kept back.
  void Record(const std::string& text) const;

  const SetupFaultPlan plan_;
  // The outermost run the hook keeps to; 0 until its first step is asked.
  int run_ = 0;
  int counted_ = 0;
  std::map<const WorkItem*, int> positions_;
  ScopedWorkItemFaultPoint point_;
};

}  // namespace installer::e2e

#endif  // INSTALLER_SETUP_E2E_SETUP_FAULT_HOOK_WIN_H_
