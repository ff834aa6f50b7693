#include "kit/service_name.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

TEST(ServiceNameFromDisplayNameTest, RemovesEveryWhiteSpaceCharacter) {
  EXPECT_EQ(ServiceNameFromDisplayName(L" A\tb\nc\vd\fe\rf "), L"Abcdef");
  EXPECT_EQ(ServiceNameFromDisplayName(L"NoBlanks"), L"NoBlanks");
  EXPECT_EQ(ServiceNameFromDisplayName(L"Non\u00a0breaking"),
            L"Non\u00a0breaking");
}

}  // namespace
}  // namespace kit
