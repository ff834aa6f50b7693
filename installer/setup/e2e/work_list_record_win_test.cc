#include "installer/setup/e2e/work_list_record_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace installer::e2e {
namespace {

WorkItemListing Leaf(const char* name, bool best_effort = false) {
  return {"CreateDirWorkItem", name, best_effort, true, {}};
}

// a, a conditional of (b) or (sub-list c, d), then a conditional of e alone.
WorkItemListing Install() {
  return {"WorkItemList",
          "install",
          false,
          true,
          {Leaf("a"),
           {"ConditionalWorkItem",
            "in use",
            false,
            true,
            {Leaf("b"),
             {"WorkItemList", "", false, true, {Leaf("c"), Leaf("d", true)}}}},
           {"ConditionalWorkItem", "exists", false, true, {Leaf("e")}}}};
}

CountedStep Step(const char* name, bool best_effort = false) {
  return {"CreateDirWorkItem", name, best_effort};
}

TEST(WorkListRecordTest, AListingAndItsStepsReadBackAsWritten) {
  const std::vector<CountedStep> steps = {Step("a"), Step("c"),
                                          Step("d", true)};
  std::string text = ListingLines(Install());
  for (const CountedStep& step : steps) text += StepLine(step);
  const std::optional<WorkListRecord> record = ReadWorkListRecord(text);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->listing, Install());
  EXPECT_EQ(record->steps, steps);
}

TEST(WorkListRecordTest, ABrokenRecordIsRefused) {
  for (const char* text :
       {"", "step 0 CreateDirWorkItem a\n", "listing 1 0 1 WorkItemList x\n",
        "listing 0 0 1 WorkItemList x\nlisting 2 0 1 WorkItemList y\n",
        "listing 0 0 1 WorkItemList x\nlisting 0 0 1 WorkItemList y\n",
        "listing 0 2 1 WorkItemList x\n", "listing 0 0 1 WorkItemList\n",
        "listing 0 0 1 WorkItemList x\nstep 0\n",
        "listing 0 0 1 WorkItemList x\nother\n"}) {
    EXPECT_FALSE(ReadWorkListRecord(text)) << text;
  }
}

TEST(WorkListRecordTest, StepsFollowTheListTakingOneBranchOfEachCondition) {
  struct Case {
    std::vector<CountedStep> steps;
    bool follows;
  } cases[] = {
      {{Step("a"), Step("b"), Step("e")}, true},
      {{Step("a"), Step("c"), Step("d", true)}, true},
      {{Step("a"), Step("b")}, true},
      // Both branches, a missing or an extra step, another order, or a
      // best-effort flag that differs from the list's.
      {{Step("a"), Step("b"), Step("c"), Step("d", true)}, false},
      {{Step("a"), Step("c"), Step("e")}, false},
      {{Step("b"), Step("e")}, false},
      {{Step("a"), Step("b"), Step("e"), Step("e")}, false},
      {{Step("a"), Step("e"), Step("b")}, false},
      {{Step("a"), Step("c"), Step("d")}, false},
  };
  for (const Case& c : cases) {
    std::string names;
    for (const CountedStep& step : c.steps) names += step.log_message;
    EXPECT_EQ(StepsFollowListing(Install(), c.steps), c.follows) << names;
  }
}

}  // namespace
}  // namespace installer::e2e
