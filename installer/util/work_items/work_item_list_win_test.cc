#include "installer/util/work_items/work_item_list_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/util/testing/work_item_test_support.h"
#include "installer/util/work_items/callback_work_item.h"
#include "installer/util/work_items/conditional_work_item.h"
#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"

namespace installer {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WorkItemListTest : public ::testing::Test {
 protected:
  test_support::RecordingWorkItem* Add(WorkItemList* list,
                                       const std::string& name, bool succeeds) {
    auto item =
        test_support::RecordingWorkItem::Create(name, succeeds, &journal_);
    test_support::RecordingWorkItem* raw = item.get();
    list->AddWorkItem(std::move(item));
    return raw;
  }

  std::vector<std::string> journal_;
  kit::test_support::ScopedLogCapture log_{kit::LOG_INFO};
};

TEST_F(WorkItemListTest, StopsAtTheFirstFailureAndRollsBackTheFailedItemToo) {
  auto list = WorkItem::CreateWorkItemList();
  list->set_log_message("install");
  Add(list.get(), "a", true);
  test_support::RecordingWorkItem* b = Add(list.get(), "b", false);
  test_support::RecordingWorkItem* c = Add(list.get(), "c", true);
  EXPECT_FALSE(list->Do());
  EXPECT_THAT(journal_, ElementsAre("a.do", "b.do"));
  EXPECT_EQ(b->state(), WorkItem::AFTER_DO);
  EXPECT_EQ(c->state(), WorkItem::BEFORE_DO);
  EXPECT_THAT(log_.lines(),
              ElementsAre("item execution failed b",
                          "Failed execution of work item list install"));
  EXPECT_THAT(log_.severities(), ElementsAre(kit::LOG_ERROR, ::testing::_));

  journal_.clear();
  list->Rollback();
  EXPECT_THAT(journal_, ElementsAre("b.rollback", "a.rollback"));
  EXPECT_EQ(list->state(), WorkItem::AFTER_ROLLBACK);
  EXPECT_EQ(c->state(), WorkItem::BEFORE_DO);
}

TEST_F(WorkItemListTest, EmptyListSucceeds) {
  auto list = WorkItem::CreateWorkItemList();
  EXPECT_TRUE(list->Do());
  list->Rollback();
  EXPECT_THAT(journal_, IsEmpty());
}

TEST_F(WorkItemListTest, BestEffortListRunsEveryItemAndSucceeds) {
  auto list = WorkItem::CreateWorkItemList();
  list->set_best_effort(true);
  test_support::RecordingWorkItem* a = Add(list.get(), "a", false);
  Add(list.get(), "b", false);
  EXPECT_TRUE(list->Do());
  EXPECT_THAT(journal_, ElementsAre("a.do", "b.do"));
  EXPECT_TRUE(a->best_effort());
}

TEST_F(WorkItemListTest, DisabledRollbackReachesOnlyTheItemsThatRan) {
  auto list = WorkItem::CreateWorkItemList();
  list->set_rollback_enabled(false);
  test_support::RecordingWorkItem* a = Add(list.get(), "a", true);
  test_support::RecordingWorkItem* b = Add(list.get(), "b", false);
  test_support::RecordingWorkItem* c = Add(list.get(), "c", true);
  EXPECT_FALSE(list->Do());
  EXPECT_FALSE(a->rollback_enabled());
  EXPECT_FALSE(b->rollback_enabled());
  EXPECT_TRUE(c->rollback_enabled());
  journal_.clear();
  list->Rollback();
  EXPECT_THAT(journal_, IsEmpty());
  EXPECT_EQ(list->state(), WorkItem::AFTER_ROLLBACK);
}

TEST_F(WorkItemListTest, DefaultListFlagsKeepTheItemsOwnFlags) {
  auto list = WorkItem::CreateWorkItemList();
  test_support::RecordingWorkItem* a = Add(list.get(), "a", false);
  a->set_best_effort(true);
  a->set_rollback_enabled(false);
  Add(list.get(), "b", true);
  EXPECT_TRUE(list->Do());
  EXPECT_TRUE(a->best_effort());
  EXPECT_FALSE(a->rollback_enabled());
  journal_.clear();
  list->Rollback();
  EXPECT_THAT(journal_, ElementsAre("b.rollback"));
}

TEST_F(WorkItemListTest, NestedListInheritsFlagsOnlyWhenItRuns) {
  auto outer = WorkItem::CreateWorkItemList();
  outer->set_best_effort(true);
  outer->set_rollback_enabled(false);
  auto inner = WorkItem::CreateWorkItemList();
  WorkItemList* inner_raw = inner.get();
  test_support::RecordingWorkItem* a = Add(inner_raw, "a", false);
  test_support::RecordingWorkItem* b = Add(inner_raw, "b", true);
  EXPECT_FALSE(inner_raw->best_effort());
  outer->AddWorkItem(std::move(inner));
  EXPECT_FALSE(inner_raw->best_effort());
  EXPECT_TRUE(outer->Do());
  EXPECT_TRUE(inner_raw->best_effort());
  EXPECT_FALSE(inner_raw->rollback_enabled());
  EXPECT_TRUE(a->best_effort());
  EXPECT_FALSE(b->rollback_enabled());
  EXPECT_THAT(journal_, ElementsAre("a.do", "b.do"));
}

TEST_F(WorkItemListTest, DestroysPendingItemsFirstThenExecutedNewestFirst) {
  {
    auto list = WorkItem::CreateWorkItemList();
    Add(list.get(), "a", true);
    Add(list.get(), "b", true);
    Add(list.get(), "c", false);
    Add(list.get(), "d", true);
    Add(list.get(), "e", true);
    EXPECT_FALSE(list->Do());
    journal_.clear();
  }
  EXPECT_THAT(journal_, ElementsAre("d.destroyed", "e.destroyed", "c.destroyed",
                                    "b.destroyed", "a.destroyed"));
}

TEST_F(WorkItemListTest, CallbacksRunAtMostOnceAndSeeTheItem) {
  int done = 0, undone = 0;
  const WorkItem* seen = nullptr;
  auto list = WorkItem::CreateWorkItemList();
  CallbackWorkItem* item = list->AddCallbackWorkItem(
      [&](const CallbackWorkItem& self) {
        ++done;
        seen = &self;
        return true;
      },
      [&](const CallbackWorkItem&) { ++undone; });
  item->set_log_message("callback");
  Add(list.get(), "fails", false);
  EXPECT_FALSE(list->Do());
  EXPECT_EQ(seen, item);
  list->Rollback();
  item->Rollback();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(undone, 1);
}

TEST_F(WorkItemListTest, CallbackResultIsTheItemsResult) {
  auto item = WorkItem::CreateCallbackWorkItem(
      [](const CallbackWorkItem&) { return false; },
      [](const CallbackWorkItem&) {});
  EXPECT_FALSE(item->Do());
}

class JournaledCondition : public WorkItemCondition {
 public:
  JournaledCondition(bool value, std::vector<std::string>* journal)
      : value_(value), journal_(journal) {}
  ~JournaledCondition() override { journal_->push_back("condition.destroyed"); }
  bool ShouldRun() const override { return value_; }

 private:
  bool value_;
  std::vector<std::string>* journal_;
};

TEST_F(WorkItemListTest, ConditionalRunsAndRollsBackTheChosenItem) {
  struct Case {
    bool condition;
    bool has_else;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {true, true, {"if.do", "if.rollback"}},
      {false, true, {"else.do", "else.rollback"}},
      {false, false, {}},
  };
  for (const Case& c : cases) {
    journal_.clear();
    {
      auto item = WorkItem::CreateConditionalWorkItem(
          std::make_unique<JournaledCondition>(c.condition, &journal_),
          test_support::RecordingWorkItem::Create("if", true, &journal_),
          c.has_else
              ? test_support::RecordingWorkItem::Create("else", true, &journal_)
              : nullptr);
      EXPECT_TRUE(item->Do());
      item->Rollback();
      EXPECT_EQ(journal_, c.expected);
      journal_.clear();
    }
    std::vector<std::string> destroyed = {"if.destroyed",
                                          "condition.destroyed"};
    if (c.has_else) destroyed.insert(destroyed.begin(), "else.destroyed");
    EXPECT_EQ(journal_, destroyed);
  }
}

TEST_F(WorkItemListTest, ConditionalPassesOnTheSubItemsResult) {
  auto item = WorkItem::CreateConditionalWorkItem(
      std::make_unique<JournaledCondition>(true, &journal_),
      test_support::RecordingWorkItem::Create("if", false, &journal_), nullptr);
  EXPECT_FALSE(item->Do());
}

}  // namespace
}  // namespace installer
