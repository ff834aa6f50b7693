#include "installer/setup/e2e/setup_fault_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace installer::e2e {
namespace {

using Mode = SetupFaultPlan::Mode;

TEST(SetupFaultPlanTest, ReadsEachForm) {
  struct Case {
    std::string text;
    SetupFaultPlan plan;
  } cases[] = {
      {"count:C:\\work\\record.txt",
       {Mode::kCount, -1, -1, "C:\\work\\record.txt"}},
      {"before:0", {Mode::kBefore, 0, -1, ""}},
      {"after:17", {Mode::kAfter, 17, -1, ""}},
      {"after:9,skip-rollback:3", {Mode::kAfter, 9, 3, ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseSetupFaultPlan(c.text), std::optional(c.plan)) << c.text;
  }
}

TEST(SetupFaultPlanTest, RefusesAnythingElse) {
  for (const char* text :
       {"", "count:", "before:", "after:-1", "after:1x", "middle:3",
        "before:2,skip-rollback:", "before:2,skip:1", "before:2,", " before:2",
        "before:99999999999"}) {
    EXPECT_EQ(ParseSetupFaultPlan(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace installer::e2e
