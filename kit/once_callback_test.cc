#include "kit/once_callback.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kit {
namespace {

TEST(OnceCallbackTest, RunsWithArgumentsAndBecomesNull) {
  OnceCallback<int(int, int)> add = [](int a, int b) { return a + b; };
  ASSERT_FALSE(add.is_null());
  EXPECT_EQ(std::move(add).Run(2, 3), 5);
  EXPECT_TRUE(add.is_null());  // NOLINT(bugprone-use-after-move)
}

TEST(OnceCallbackTest, HoldsMoveOnlyStateAndReleasesItWhenRun) {
  auto owned = std::make_shared<int>(7);
  std::weak_ptr<int> watch = owned;
  auto state = std::make_unique<std::shared_ptr<int>>(std::move(owned));
  OnceCallback<int()> callback = [state = std::move(state)] { return **state; };
  OnceCallback<int()> moved = std::move(callback);
  EXPECT_TRUE(callback.is_null());  // NOLINT(bugprone-use-after-move)
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(std::move(moved).Run(), 7);
  EXPECT_TRUE(watch.expired());
}

TEST(OnceCallbackTest, PassesReferencesThrough) {
  std::string text = "a";
  OnceCallback<void(std::string&)> append = [](std::string& s) { s += "b"; };
  std::move(append).Run(text);
  EXPECT_EQ(text, "ab");
}

TEST(OnceCallbackTest, DefaultAndNullAreNull) {
  OnceCallback<void()> a;
  OnceCallback<void()> b = nullptr;
  EXPECT_TRUE(a.is_null());
  EXPECT_FALSE(static_cast<bool>(b));
}

TEST(OnceCallbackDeathTest, RunningANullCallbackEndsTheProcess) {
  OnceCallback<void()> empty;
  EXPECT_DEATH(std::move(empty).Run(), "null one-shot callback");
}

}  // namespace
}  // namespace kit
