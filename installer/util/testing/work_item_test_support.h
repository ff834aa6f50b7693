#ifndef INSTALLER_UTIL_TESTING_WORK_ITEM_TEST_SUPPORT_H_
#define INSTALLER_UTIL_TESTING_WORK_ITEM_TEST_SUPPORT_H_

#include <memory>
#include <string>
#include <vector>

#include "installer/util/work_items/work_item_fault_point.h"
#include "installer/util/work_items/work_item_win.h"

namespace installer::test_support {

// A work item for tests that succeeds or fails as told and writes
// "<name>.do", "<name>.rollback" and "<name>.destroyed" into a shared
// journal, so that tests can check what ran, in which order.
class RecordingWorkItem : public WorkItem {
 public:
  RecordingWorkItem(std::string name, bool succeeds,
                    std::vector<std::string>* journal);
  ~RecordingWorkItem() override;

  static std::unique_ptr<RecordingWorkItem> Create(
      std::string name, bool succeeds, std::vector<std::string>* journal);

 protected:
  bool DoImpl() override;
  void RollbackImpl() override;

 private:
  std::string name_;
  bool succeeds_;
  std::vector<std::string>* journal_;
};

// A fault hook that counts the leaf items it is asked about, in the order
// they run, and fails the one at `fail_at` (0-based; none when negative), so
// that a test can fail each step of a list in turn.
class LeafFaultCounter {
 public:
  explicit LeafFaultCounter(int fail_at);

  // The hook for a ScopedWorkItemFaultPoint; it refers to this counter.
  WorkItemFaultHook Hook();
  int seen() const { return seen_; }
  // The failed item's listing; empty kind when none failed.
  const WorkItemListing& failed_item() const { return failed_item_; }

 private:
  int fail_at_;
  int seen_ = 0;
  WorkItemListing failed_item_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_TESTING_WORK_ITEM_TEST_SUPPORT_H_
