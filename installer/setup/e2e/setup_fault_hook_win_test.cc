#include "installer/setup/e2e/setup_fault_hook_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "installer/setup/e2e/work_list_record_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "installer/util/testing/work_item_test_support.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "kit/string_conversions.h"
#include "kit/testing/scratch_dir.h"

namespace installer::e2e {
namespace {

using test_support::RecordingWorkItem;
using ::testing::ElementsAre;

// A leaf that runs a list of its own, as the service item does.
class LeafWithInnerList : public WorkItem {
 public:
  explicit LeafWithInnerList(std::vector<std::string>* journal)
      : inner_(WorkItem::CreateWorkItemList()) {
    set_log_message("service");
    inner_->AddWorkItem(RecordingWorkItem::Create("inner", true, journal));
  }

 protected:
  bool DoImpl() override { return inner_->Do(); }
  void RollbackImpl() override { inner_->Rollback(); }

 private:
  std::unique_ptr<WorkItemList> inner_;
};

class SetupFaultHookTest : public ::testing::Test {
 protected:
  // The install list: a, the service item, b; then a later list (the
  // result values) of c.
  bool RunInstall(bool* later_done = nullptr) {
    install_ = WorkItem::CreateWorkItemList();
    install_->set_log_message("install");
    install_->AddWorkItem(RecordingWorkItem::Create("a", true, &journal_));
    install_->AddWorkItem(std::make_unique<LeafWithInnerList>(&journal_));
    install_->AddWorkItem(RecordingWorkItem::Create("b", true, &journal_));
    const bool done = install_->Do();
    if (!done) install_->Rollback();
    auto later = WorkItem::CreateWorkItemList();
    later->AddWorkItem(RecordingWorkItem::Create("c", true, &journal_));
    const bool later_result = later->Do();
    if (later_done) *later_done = later_result;
    return done;
  }

  std::vector<std::string> journal_;
  std::unique_ptr<WorkItemList> install_;
};

TEST_F(SetupFaultHookTest, CountingRecordsTheFirstListAndItsOwnStepsOnly) {
  kit::test_support::ScratchDir dir;
  const kit::PathName record = dir.Append(L"record.txt");
  SetupFaultPlan plan;
  plan.record_path = kit::WideToUTF8(record.value());
  {
    SetupFaultHook hook(plan);
    ASSERT_TRUE(RunInstall());
    EXPECT_EQ(hook.counted(), 3);
  }
  const std::optional<WorkListRecord> read =
      ReadWorkListRecord(test_support::ReadTestFile(record));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->listing, install_->Describe());
  EXPECT_EQ(read->steps.size(), 3u);
  EXPECT_EQ(read->steps[1].log_message, "service");
  EXPECT_TRUE(StepsFollowListing(read->listing, read->steps));
}

TEST_F(SetupFaultHookTest, FailsTheStepAtItsPositionAndNoLaterList) {
  SetupFaultPlan plan;
  plan.mode = SetupFaultPlan::Mode::kBefore;
  plan.position = 2;
  SetupFaultHook hook(plan);
  bool later_done = false;
  EXPECT_FALSE(RunInstall(&later_done));
  EXPECT_TRUE(later_done);
  EXPECT_THAT(journal_, ElementsAre("a.do", "inner.do", "inner.rollback",
                                    "a.rollback", "c.do", "c.destroyed"));
}

TEST_F(SetupFaultHookTest, LeavesOutTheRollbackOfTheNamedStep) {
  SetupFaultPlan plan;
  plan.mode = SetupFaultPlan::Mode::kAfter;
  plan.position = 2;
  plan.skip_rollback = 0;
  SetupFaultHook hook(plan);
  EXPECT_FALSE(RunInstall());
  EXPECT_THAT(journal_, ElementsAre("a.do", "inner.do", "b.do", "b.rollback",
                                    "inner.rollback", "c.do", "c.destroyed"));
}

}  // namespace
}  // namespace installer::e2e
