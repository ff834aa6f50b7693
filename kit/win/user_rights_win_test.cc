#include <gtest/gtest.h>

#include <string>

#include "kit/testing/fake_user_rights.h"
#include "kit/win/user_rights.h"
#include "kit/win/user_sid.h"

namespace kit {
namespace {

// Wine's one user runs every process as an elevated administrator at high
// integrity, with the full half of a split token.
TEST(UserRightsTest, TheTestPrefixsUserIsAnElevatedAdministrator) {
  UserRights& rights = GetUserRights();
  EXPECT_TRUE(rights.IsUserAnAdmin());
  EXPECT_TRUE(rights.IsElevated());
  EXPECT_TRUE(rights.HasSplitToken());
  EXPECT_EQ(rights.GetIntegrityLevel(), IntegrityLevel::kHigh);
}

TEST(UserRightsTest, TheUserSidIsTheProcessTokensUser) {
  std::wstring expected;
  ASSERT_TRUE(GetCurrentUserSidString(&expected));
  std::wstring sid;
  ASSERT_TRUE(GetUserRights().GetUserSid(&sid));
  EXPECT_EQ(sid, expected);
}

TEST(UserRightsTest, AnOverrideAnswersForItsScopeOnly) {
  test_support::FakeUserRights standard_user(/*is_admin=*/false);
  {
    ScopedUserRightsOverride override_rights(&standard_user);
    EXPECT_FALSE(GetUserRights().IsUserAnAdmin());
    EXPECT_FALSE(GetUserRights().IsElevated());
    EXPECT_EQ(GetUserRights().GetIntegrityLevel(), IntegrityLevel::kMedium);
  }
  EXPECT_TRUE(GetUserRights().IsElevated());
}

}  // namespace
}  // namespace kit
