#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <sddl.h>
// clang-format on

#include <vector>

#include "kit/testing/scratch_dir.h"
#include "kit/win/path_acl.h"

namespace kit {
namespace {

// Wine takes the calls without storing anything (so nothing can be read
// back); what is shown is that the real calls go through, and how a missing
// path fails.
class PathAclTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(::ConvertStringSidToSidW(L"S-1-5-32-545", &users_));
  }
  void TearDown() override { ::LocalFree(users_); }

  PSID users_ = nullptr;
};

TEST_F(PathAclTest, AddsEntriesToAnExistingFolder) {
  test_support::ScratchDir scratch;
  EXPECT_TRUE(
      GetPathAcl().AddACEToPath(scratch.path(), {users_}, 0x1200A9,
                                OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE));
}

TEST_F(PathAclTest, AMissingPathFailsWithTheSystemsReason) {
  test_support::ScratchDir scratch;
  EXPECT_FALSE(GetPathAcl().AddACEToPath(scratch.Append(L"absent"), {users_},
                                         0x1200A9, 0));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace kit
