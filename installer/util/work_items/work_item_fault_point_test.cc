#include "installer/util/work_items/work_item_fault_point.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/util/testing/work_item_test_support.h"
#include "installer/util/work_items/conditional_work_item.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"

namespace installer {
namespace {

using test_support::LeafFaultCounter;
using test_support::RecordingWorkItem;
using ::testing::ElementsAre;

class FixedCondition : public WorkItemCondition {
 public:
  explicit FixedCondition(bool value) : value_(value) {}
  bool ShouldRun() const override { return value_; }

 private:
  bool value_;
};

class WorkItemFaultPointTest : public ::testing::Test {
 protected:
  // a, a sub-list of (b, a conditional running c), d.
  std::unique_ptr<WorkItemList> MakeNestedList() {
    auto list = WorkItem::CreateWorkItemList();
    list->AddWorkItem(RecordingWorkItem::Create("a", true, &journal_));
    auto sub = WorkItem::CreateWorkItemList();
    sub->AddWorkItem(RecordingWorkItem::Create("b", true, &journal_));
    sub->AddWorkItem(WorkItem::CreateConditionalWorkItem(
        std::make_unique<FixedCondition>(true),
        RecordingWorkItem::Create("c", true, &journal_), nullptr));
    list->AddWorkItem(std::move(sub));
    list->AddWorkItem(RecordingWorkItem::Create("d", true, &journal_));
    return list;
  }

  std::vector<std::string> journal_;
  kit::test_support::ScopedLogCapture log_{kit::LOG_INFO};
};

TEST_F(WorkItemFaultPointTest, OnlyLeavesAreAskedInTheOrderTheyRun) {
  std::vector<std::string> asked;
  ScopedWorkItemFaultPoint fault(WorkItemFaultTiming::kBeforeStep,
                                 [&](const WorkItem& item) {
                                   asked.push_back(item.log_message());
                                   return true;
                                 });
  EXPECT_TRUE(MakeNestedList()->Do());
  EXPECT_THAT(asked, ElementsAre("a", "b", "c", "d"));
}

TEST_F(WorkItemFaultPointTest, BeforeTheStepTheItemFailsWithoutActing) {
  auto list = MakeNestedList();
  LeafFaultCounter counter(2);
  {
    ScopedWorkItemFaultPoint fault(WorkItemFaultTiming::kBeforeStep,
                                   counter.Hook());
    EXPECT_FALSE(list->Do());
  }
  EXPECT_EQ(counter.failed_item().log_message, "c");
  list->Rollback();
  EXPECT_THAT(journal_,
              ElementsAre("a.do", "b.do", "b.rollback", "a.rollback"));
  EXPECT_THAT(log_.lines(), ::testing::Contains("Injected fault before c"));
}

TEST_F(WorkItemFaultPointTest, AfterTheStepTheItemActedAndIsRolledBackToo) {
  auto list = MakeNestedList();
  LeafFaultCounter counter(2);
  {
    ScopedWorkItemFaultPoint fault(WorkItemFaultTiming::kAfterStep,
                                   counter.Hook());
    EXPECT_FALSE(list->Do());
  }
  list->Rollback();
  EXPECT_THAT(journal_, ElementsAre("a.do", "b.do", "c.do", "c.rollback",
                                    "b.rollback", "a.rollback"));
  EXPECT_THAT(log_.lines(), ::testing::Contains("Injected fault after c"));
}

TEST_F(WorkItemFaultPointTest, ABestEffortItemStillLetsTheListGoOn) {
  for (WorkItemFaultTiming timing :
       {WorkItemFaultTiming::kBeforeStep, WorkItemFaultTiming::kAfterStep}) {
    auto list = WorkItem::CreateWorkItemList();
    list->AddWorkItem(RecordingWorkItem::Create("a", true, &journal_));
    list->AddWorkItem(RecordingWorkItem::Create("b", true, &journal_));
    auto lenient = RecordingWorkItem::Create("c", true, &journal_);
    lenient->set_best_effort(true);
    list->AddWorkItem(std::move(lenient));
    LeafFaultCounter counter(2);
    ScopedWorkItemFaultPoint fault(timing, counter.Hook());
    EXPECT_TRUE(list->Do());
    EXPECT_EQ(counter.seen(), 3);
  }
}

TEST_F(WorkItemFaultPointTest, ScopesNestAndRestoreThePreviousHook) {
  EXPECT_EQ(CurrentWorkItemFaultPoint(), nullptr);
  {
    ScopedWorkItemFaultPoint outer(WorkItemFaultTiming::kBeforeStep,
                                   [](const WorkItem&) { return true; });
    {
      ScopedWorkItemFaultPoint inner(WorkItemFaultTiming::kAfterStep,
                                     [](const WorkItem&) { return false; });
      EXPECT_EQ(CurrentWorkItemFaultPoint(), &inner);
    }
    EXPECT_EQ(CurrentWorkItemFaultPoint(), &outer);
  }
  EXPECT_EQ(CurrentWorkItemFaultPoint(), nullptr);
}

// A leaf that runs a list of its own, as the service item does with its COM
// registrations.
class LeafWithInnerList : public WorkItem {
 public:
  explicit LeafWithInnerList(std::vector<std::string>* journal)
      : inner_(WorkItem::CreateWorkItemList()) {
    set_log_message("outer");
    inner_->AddWorkItem(RecordingWorkItem::Create("inner", true, journal));
  }

 protected:
  bool DoImpl() override { return inner_->Do(); }
  void RollbackImpl() override { inner_->Rollback(); }

 private:
  std::unique_ptr<WorkItemList> inner_;
};

TEST_F(WorkItemFaultPointTest, TheContextTellsInnerStepsAndEachOutermostRun) {
  struct Asked {
    std::string name;
    int enclosing_steps;
    int outermost_runs;
    const WorkItem* outermost;
  };
  std::vector<Asked> asked;
  ScopedWorkItemFaultPoint fault(
      WorkItemFaultTiming::kBeforeStep, [&](const WorkItem& item) {
        const WorkItemFaultContext& context = CurrentWorkItemFaultContext();
        asked.push_back({item.log_message(), context.enclosing_steps,
                         context.outermost_runs, context.outermost});
        return true;
      });
  const int runs_before = CurrentWorkItemFaultContext().outermost_runs;
  auto first = WorkItem::CreateWorkItemList();
  first->AddWorkItem(RecordingWorkItem::Create("a", true, &journal_));
  first->AddWorkItem(std::make_unique<LeafWithInnerList>(&journal_));
  ASSERT_TRUE(first->Do());
  auto second = MakeNestedList();
  ASSERT_TRUE(second->Do());

  ASSERT_EQ(asked.size(), 7u);
  const std::vector<std::string> names = {"a", "outer", "inner", "a",
                                          "b", "c",     "d"};
  const std::vector<int> enclosing = {0, 0, 1, 0, 0, 0, 0};
  const std::vector<int> runs = {1, 1, 1, 2, 2, 2, 2};
  for (size_t i = 0; i < asked.size(); ++i) {
    EXPECT_EQ(asked[i].name, names[i]) << i;
    EXPECT_EQ(asked[i].enclosing_steps, enclosing[i]) << i;
    EXPECT_EQ(asked[i].outermost_runs - runs_before, runs[i]) << i;
    EXPECT_EQ(asked[i].outermost, runs[i] == 1 ? first.get() : second.get())
        << i;
  }
  EXPECT_EQ(CurrentWorkItemFaultContext().enclosing_steps, 0);
}

TEST_F(WorkItemFaultPointTest, ARollbackHookLeavesTheOneItemItRefuses) {
  auto list = MakeNestedList();
  LeafFaultCounter counter(3);
  {
    ScopedWorkItemFaultPoint fault(WorkItemFaultTiming::kBeforeStep,
                                   counter.Hook());
    fault.set_rollback_hook(
        [](const WorkItem& item) { return item.log_message() != "b"; });
    EXPECT_FALSE(list->Do());
    list->Rollback();
  }
  EXPECT_THAT(journal_,
              ElementsAre("a.do", "b.do", "c.do", "c.rollback", "a.rollback"));
  EXPECT_THAT(log_.lines(),
              ::testing::Contains("Injected skip of the rollback of b"));
}

TEST_F(WorkItemFaultPointTest,
       AListShowsItsItemsFlagsAndNestingBeforeAndAfter) {
  auto list = MakeNestedList();
  list->set_log_message("install");
  auto late = RecordingWorkItem::Create("e", true, &journal_);
  late->set_best_effort(true);
  late->set_rollback_enabled(false);
  list->AddWorkItem(std::move(late));

  auto leaf = [](const char* name, bool best_effort = false,
                 bool rollback = true) {
    return WorkItemListing{
        "RecordingWorkItem", name, best_effort, rollback, {}};
  };
  const WorkItemListing expected{
      "WorkItemList",
      "install",
      false,
      true,
      {leaf("a"),
       {"WorkItemList",
        "",
        false,
        true,
        {leaf("b"), {"ConditionalWorkItem", "", false, true, {leaf("c")}}}},
       leaf("d"),
       leaf("e", true, false)}};
  EXPECT_EQ(list->Describe(), expected);
  EXPECT_TRUE(list->Do());
  EXPECT_EQ(list->Describe(), expected);
}

}  // namespace
}  // namespace installer
