#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <sddl.h>
// clang-format on

#include <string>
#include <vector>

#include "kit/testing/directory_link_win.h"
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

// Only SYSTEM and Administrators, as the VPN service's private folders have
// it.
constexpr wchar_t kProtected[] = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";

TEST(PathAclDescriptorTest, CreatesOnlyWhatIsNotThereYet) {
  test_support::ScratchDir scratch;
  PathAcl& acl = GetPathAcl();
  const PathName dir = scratch.Append(L"dir");
  ASSERT_TRUE(acl.CreateDirectoryWithDescriptor(dir, kProtected));
  EXPECT_FALSE(acl.CreateDirectoryWithDescriptor(dir, kProtected));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

  const PathName file = dir.Append(L"file");
  OwnedHandle created = acl.CreateFileWithDescriptor(file, kProtected);
  ASSERT_TRUE(created);
  DWORD written = 0;
  EXPECT_TRUE(::WriteFile(created.get(), "text", 4, &written, nullptr));
  EXPECT_EQ(written, 4u);
  created.reset();
  EXPECT_FALSE(acl.CreateFileWithDescriptor(file, kProtected));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));

  EXPECT_FALSE(acl.CreateDirectoryWithDescriptor(scratch.Append(L"bad"),
                                                 L"D:(not sddl"));
  EXPECT_NE(::GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(::GetFileAttributesW(scratch.Append(L"bad").value().c_str()),
            INVALID_FILE_ATTRIBUTES);
}

TEST(PathAclDescriptorTest, AppliesAProtectedDaclThroughAHandle) {
  test_support::ScratchDir scratch;
  PathAcl& acl = GetPathAcl();
  const PathName file = scratch.Append(L"file");
  ASSERT_TRUE(acl.CreateFileWithDescriptor(file, kProtected));
  OwnedHandle object = acl.OpenForDaclChange(file);
  ASSERT_TRUE(object);
  EXPECT_TRUE(acl.SetProtectedDacl(object.get(), L"D:P(A;;GRGWSD;;;SY)"));
  EXPECT_FALSE(acl.OpenForDaclChange(scratch.Append(L"absent")));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// The owner and attributes are those of the name itself: a link is reported
// as a link, never as the folder it points to.
TEST(PathAclDescriptorTest, ReadsTheOwnerOfTheNameItself) {
  test_support::ScratchDir scratch;
  PathAcl& acl = GetPathAcl();
  const PathName target = scratch.Append(L"target");
  ASSERT_TRUE(::CreateDirectoryW(target.value().c_str(), nullptr));
  PathOwner owner;
  ASSERT_TRUE(acl.GetPathOwner(target, &owner));
  EXPECT_EQ(owner.owner_sid.rfind(L"S-1-", 0), 0u) << owner.owner_sid;
  EXPECT_TRUE(owner.attributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(owner.attributes & FILE_ATTRIBUTE_REPARSE_POINT);

  const PathName link = scratch.Append(L"link");
  ASSERT_TRUE(test_support::PlantDirectoryLink(link, target));
  ASSERT_TRUE(acl.GetPathOwner(link, &owner));
  EXPECT_TRUE(owner.attributes & FILE_ATTRIBUTE_REPARSE_POINT);

  EXPECT_FALSE(acl.GetPathOwner(scratch.Append(L"absent"), &owner));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace kit
