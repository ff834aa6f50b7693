#include "kit/json/json_value.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

TEST(JsonValueTest, DottedPathsReachAndMakeNestedDictionaries) {
  JsonValue root;
  root.SetPath("distribution.system_level", JsonValue(true));
  root.SetPath("distribution.log_file", JsonValue("x.log"));
  root.SetPath("top", JsonValue(3));
  ASSERT_TRUE(root.is_dict());
  EXPECT_TRUE(root.FindPath("distribution.system_level")->GetBool());
  EXPECT_EQ(root.FindPath("distribution.log_file")->GetString(), "x.log");
  EXPECT_EQ(root.FindPath("top")->GetInt(), 3);
  EXPECT_EQ(root.FindPath("distribution.missing"), nullptr);
  EXPECT_EQ(root.FindPath("top.below"), nullptr);
  // A step of another kind gives way to a dictionary.
  root.SetPath("top.below", JsonValue(false));
  EXPECT_FALSE(root.FindPath("top.below")->GetBool());
}

TEST(JsonValueTest, KindsCompareByValue) {
  EXPECT_EQ(JsonValue(), JsonValue());
  EXPECT_NE(JsonValue(1), JsonValue(1.0));
  EXPECT_EQ(JsonValue(JsonValue::List{JsonValue("a")}),
            JsonValue(JsonValue::List{JsonValue("a")}));
  EXPECT_TRUE(JsonValue("text").is_string());
  EXPECT_EQ(JsonValue(2).GetDouble(), 2.0);
}

}  // namespace
}  // namespace kit
