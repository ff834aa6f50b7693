#include "kit/win/user_sid.h"

#include <gtest/gtest.h>

#include <string>

namespace kit {
namespace {

TEST(UserSidTest, ProcessUserSidIsText) {
  std::wstring sid;
  ASSERT_TRUE(GetCurrentUserSidString(&sid));
  EXPECT_EQ(sid.rfind(L"S-1-", 0), 0u) << sid;
  std::wstring again;
  ASSERT_TRUE(GetCurrentUserSidString(&again));
  EXPECT_EQ(again, sid);
}

}  // namespace
}  // namespace kit
