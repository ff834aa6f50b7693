#ifndef INSTALLER_UTIL_TESTING_WORK_ITEM_TEST_SUPPORT_H_
#define INSTALLER_UTIL_TESTING_WORK_ITEM_TEST_SUPPORT_H_

#include <memory>
#include <string>
#include <vector>

#include "installer/util/work_items/work_item.h"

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

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_TESTING_WORK_ITEM_TEST_SUPPORT_H_
