#include "installer/setup/launch/capability_sids_access_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "kit/testing/fake_path_acl_win.h"
#include "kit/testing/scratch_dir.h"

namespace installer {
namespace {

using kit::test_support::FakePathAcl;

const std::vector<std::wstring> kCapabilitySids = {
    L"S-1-15-3-1024-3424233489-972189580-2057154623-747635277-1604371224-"
    L"316187997-3786583170-1043257646",
    L"S-1-15-3-1024-2302894289-466761758-1166120688-1039016420-2430351297-"
    L"4240214049-4028510897-3317428798",
};

// Read and execute, inherited by files (1) and folders (2) below.
constexpr DWORD kAccessMask = 0x1200A9;
constexpr DWORD kInheritance = 3;

TEST(GrantCapabilitySidsAccessTest, EachPathGetsBothSidsToReadAndExecute) {
  kit::test_support::ScratchDir scratch;
  FakePathAcl acl;
  kit::ScopedPathAclOverride acl_override(&acl);
  EXPECT_TRUE(GrantCapabilitySidsAccess({scratch.path()}));
  ASSERT_EQ(acl.calls().size(), 1u);
  EXPECT_EQ(acl.calls()[0].path, scratch.path().value());
  EXPECT_EQ(acl.calls()[0].sids, kCapabilitySids);
  EXPECT_EQ(acl.calls()[0].access_mask, kAccessMask);
  EXPECT_EQ(acl.calls()[0].inheritance, kInheritance);
}

TEST(GrantCapabilitySidsAccessTest, AMissingPathFailsButTheOthersAreUpdated) {
  kit::test_support::ScratchDir scratch;
  const kit::PathName first = scratch.Append(L"first");
  const kit::PathName last = scratch.Append(L"last");
  ASSERT_TRUE(::CreateDirectoryW(first.value().c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(last.value().c_str(), nullptr));
  FakePathAcl acl;
  kit::ScopedPathAclOverride acl_override(&acl);
  EXPECT_FALSE(
      GrantCapabilitySidsAccess({first, scratch.Append(L"absent"), last}));
  ASSERT_EQ(acl.calls().size(), 2u);
  EXPECT_EQ(acl.calls()[0].path, first.value());
  EXPECT_EQ(acl.calls()[1].path, last.value());
}

TEST(GrantCapabilitySidsAccessTest, AnEmptyListIsDone) {
  FakePathAcl acl;
  kit::ScopedPathAclOverride acl_override(&acl);
  EXPECT_TRUE(GrantCapabilitySidsAccess({}));
  EXPECT_TRUE(acl.calls().empty());
}

// The system's own calls, once: Wine takes them (and stores nothing).
TEST(GrantCapabilitySidsAccessTest, TheSystemsCallsGoThrough) {
  kit::test_support::ScratchDir scratch;
  EXPECT_TRUE(GrantCapabilitySidsAccess({scratch.path()}));
}

}  // namespace
}  // namespace installer
