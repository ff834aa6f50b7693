#include "installer/util/testing/work_item_test_support.h"

#include <utility>

namespace installer::test_support {

RecordingWorkItem::RecordingWorkItem(std::string name, bool succeeds,
                                     std::vector<std::string>* journal)
    : name_(std::move(name)), succeeds_(succeeds), journal_(journal) {
  set_log_message(name_);
}

RecordingWorkItem::~RecordingWorkItem() {
  journal_->push_back(name_ + ".destroyed");
}

std::unique_ptr<RecordingWorkItem> RecordingWorkItem::Create(
    std::string name, bool succeeds, std::vector<std::string>* journal) {
  return std::make_unique<RecordingWorkItem>(std::move(name), succeeds,
                                             journal);
}

bool RecordingWorkItem::DoImpl() {
  journal_->push_back(name_ + ".do");
  return succeeds_;
}

void RecordingWorkItem::RollbackImpl() {
  journal_->push_back(name_ + ".rollback");
}

LeafFaultCounter::LeafFaultCounter(int fail_at) : fail_at_(fail_at) {}

WorkItemFaultHook LeafFaultCounter::Hook() {
  return [this](const WorkItem& item) {
    const bool fail = seen_++ == fail_at_;
    if (fail) failed_item_ = item.Describe();
    return !fail;
  };
}

}  // namespace installer::test_support
