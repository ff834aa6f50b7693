#include "kit/win/file_util.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/testing/directory_link_win.h"
#include "kit/testing/fake_path_acl_win.h"
#include "kit/testing/fake_user_rights.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/opened_file.h"
#include "kit/win/path_acl.h"
#include "kit/win/user_rights.h"
#include "kit/win/windows_paths.h"

namespace kit {
namespace {

class FileUtilTest : public ::testing::Test {
 protected:
  PathName MakeFile(const PathName& path, const char* text = "x") {
    OpenedFile file(path, OpenedFile::FLAG_CREATE | OpenedFile::FLAG_WRITE);
    EXPECT_TRUE(file.IsValid()) << path.value().size();
    file.Write(0, text, static_cast<int>(strlen(text)));
    return path;
  }

  test_support::ScratchDir scratch_;
  const PathName dir_ = scratch_.path();
};

TEST_F(FileUtilTest, ExistenceTests) {
  const PathName file = MakeFile(dir_.Append(L"f"));
  EXPECT_TRUE(PathExists(file));
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_TRUE(PathExists(dir_));
  EXPECT_TRUE(DirectoryExists(dir_));
  EXPECT_FALSE(PathExists(dir_.Append(L"none")));
  EXPECT_FALSE(DirectoryExists(dir_.Append(L"none")));
}

TEST_F(FileUtilTest, CreateDirectoryMakesAncestorsAndReportsFileInTheWay) {
  FileError error = FileError::kOk;
  const PathName deep = dir_.Append(L"a\\b\\c");
  EXPECT_TRUE(CreateDirectoryAndGetError(deep, &error));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_TRUE(
      CreateDirectoryAndGetError(deep, &error));  // Existing counts as created.

  const PathName file = MakeFile(dir_.Append(L"file"));
  EXPECT_FALSE(CreateDirectoryAndGetError(file, &error));
  EXPECT_EQ(error, FileError::kExists);
  EXPECT_FALSE(CreateDirectoryAndGetError(file.Append(L"below"), &error));
  EXPECT_NE(error, FileError::kOk);
  EXPECT_NE(::GetLastError(), 0u);
}

TEST_F(FileUtilTest, TemporaryNamesAreNewAndUnique) {
  PathName a, b, f1, f2;
  ASSERT_TRUE(CreateTemporaryDirInDir(dir_, L"pre", &a));
  ASSERT_TRUE(CreateTemporaryDirInDir(dir_, L"pre", &b));
  EXPECT_NE(a, b);
  EXPECT_EQ(a.DirName(), dir_);
  EXPECT_EQ(a.BaseName().value().rfind(L"pre", 0), 0u);
  EXPECT_TRUE(DirectoryExists(a));
  ASSERT_TRUE(CreateTemporaryFileInDir(dir_, &f1));
  ASSERT_TRUE(CreateTemporaryFileInDir(dir_, &f2));
  EXPECT_NE(f1, f2);
  FileInfo info;
  ASSERT_TRUE(GetFileInfo(f1, &info));
  EXPECT_FALSE(info.is_directory);
  EXPECT_EQ(info.size, 0);
  EXPECT_FALSE(CreateTemporaryFileInDir(dir_.Append(L"missing"), &f1));
}

// Wine's token is always an elevated administrator's that is not split, so the
// other roads are taken through the token-facts fake.
TEST_F(FileUtilTest, NewTempDirectoryIsTheSystemsOnlyForAFullAdministrator) {
  const PathName system_temp = dir_.Append(L"system");
  const PathName user_temp = dir_.Append(L"user");
  ASSERT_TRUE(CreateDirectoryAndGetError(system_temp, nullptr));
  ASSERT_TRUE(CreateDirectoryAndGetError(user_temp, nullptr));
  ScopedPathOverride system_override(GetPathLookup(), PATH_SYSTEM_TEMP,
                                     system_temp);
  ScopedPathOverride user_override(GetPathLookup(), PATH_TEMP_DIR, user_temp);
  struct Case {
    bool admin;
    bool split_token;
    PathName expected_base;
  };
  const Case cases[] = {
      {true, false, system_temp},
      {true, true, user_temp},
      {false, false, user_temp},
      {false, true, user_temp},
  };
  for (const Case& c : cases) {
    test_support::FakeUserRights rights(c.admin);
    rights.set_split_token(c.split_token);
    ScopedUserRightsOverride rights_override(&rights);
    PathName made;
    ASSERT_TRUE(CreateNewTempDirectory(L"CrxStaging", &made));
    EXPECT_EQ(made.DirName(), c.expected_base)
        << c.admin << " " << c.split_token;
    EXPECT_TRUE(made.BaseName().value().starts_with(L"CrxStaging"));
    EXPECT_TRUE(DirectoryExists(made));
  }
}

// A directory that must never exist with inherited rights is created with its
// descriptor in one call; the name is retried only while it is taken.
TEST_F(FileUtilTest, TemporaryDirWithADescriptorIsCreatedThroughTheAclSeam) {
  test_support::FakePathAcl acl;
  ScopedPathAclOverride use_acl(&acl);
  constexpr wchar_t kSddl[] = L"D:P(A;OICI;FA;;;SY)";
  PathName made;
  ASSERT_TRUE(CreateTemporaryDirInDir(dir_, L"pre", &made, kSddl));
  EXPECT_TRUE(DirectoryExists(made));
  const std::vector<test_support::FakePathAcl::Descriptor> expected = {
      {L"CreateDirectory", made.value(), kSddl}};
  EXPECT_EQ(acl.descriptors(), expected);

  acl.Fail(test_support::FakePathAcl::Operation::kCreateDirectory,
           ERROR_ACCESS_DENIED);
  PathName refused;
  EXPECT_FALSE(CreateTemporaryDirInDir(dir_, L"pre", &refused, kSddl));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(refused.empty());
  EXPECT_EQ(acl.descriptors().size(), 1u);
}

TEST_F(FileUtilTest, RemoveFileClearsReadOnly) {
  const PathName file = MakeFile(dir_.Append(L"ro"));
  ASSERT_TRUE(
      ::SetFileAttributesW(file.value().c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(RemoveFile(file));
  EXPECT_FALSE(PathExists(file));
  EXPECT_TRUE(RemoveFile(file));   // Absent counts as deleted.
  EXPECT_FALSE(RemoveFile(dir_));  // Not a file.
}

TEST_F(FileUtilTest, RemoveTreeDeletesEverything) {
  const PathName tree = dir_.Append(L"tree");
  ASSERT_TRUE(CreateDirectoryAndGetError(tree.Append(L"x\\y\\z"), nullptr));
  MakeFile(tree.Append(L"top"));
  MakeFile(tree.Append(L"x\\y\\inner"));
  const PathName readonly = MakeFile(tree.Append(L"x\\ro"));
  ASSERT_TRUE(
      ::SetFileAttributesW(readonly.value().c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(RemoveTree(tree));
  EXPECT_FALSE(PathExists(tree));
  EXPECT_TRUE(RemoveTree(tree));  // Absent counts as deleted.
  const PathName single = MakeFile(dir_.Append(L"single"));
  EXPECT_TRUE(RemoveTree(single));
  EXPECT_FALSE(PathExists(single));
}

TEST_F(FileUtilTest, RemoveTreeReportsAHeldFileAndGoesOn) {
  const PathName tree = dir_.Append(L"held");
  ASSERT_TRUE(CreateDirectoryAndGetError(tree.Append(L"a"), nullptr));
  ASSERT_TRUE(CreateDirectoryAndGetError(tree.Append(L"b"), nullptr));
  const PathName held_path = MakeFile(tree.Append(L"a\\held"));
  const PathName other = MakeFile(tree.Append(L"b\\other"));
  OpenedFile held(held_path, OpenedFile::FLAG_OPEN |
                                 OpenedFile::FLAG_READ);  // No share-delete.
  ASSERT_TRUE(held.IsValid());
  EXPECT_FALSE(RemoveTree(tree));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_TRUE(PathExists(held_path));
  EXPECT_FALSE(PathExists(other));
  held.Close();
  EXPECT_TRUE(RemoveTree(tree));
}

TEST_F(FileUtilTest, RemoveTreeNeverFollowsALink) {
  const PathName outside = dir_.Append(L"outside");
  ASSERT_TRUE(CreateDirectoryAndGetError(outside.Append(L"inner"), nullptr));
  const PathName precious = MakeFile(outside.Append(L"inner\\precious"));
  const PathName tree = dir_.Append(L"tree");
  ASSERT_TRUE(CreateDirectoryAndGetError(tree.Append(L"sub"), nullptr));
  MakeFile(tree.Append(L"sub\\mine"));
  const PathName link = tree.Append(L"sub\\link");
  ASSERT_TRUE(test_support::PlantDirectoryLink(link, outside));

  const bool removed = RemoveTree(tree);
  EXPECT_TRUE(PathExists(precious));
  EXPECT_TRUE(DirectoryExists(outside.Append(L"inner")));
  EXPECT_FALSE(PathExists(tree.Append(L"sub\\mine")));
  // Windows deletes the link itself; Wine cannot delete a host link, which then
  // stays as the only thing left and makes the removal fail.
  EXPECT_EQ(removed, !PathExists(link));

  // Handed the link directly, RemoveTree deletes at most the link.
  RemoveTree(link);
  EXPECT_TRUE(PathExists(precious));
}

TEST_F(FileUtilTest, GetFileInfo) {
  const PathName file = MakeFile(dir_.Append(L"info"), "12345");
  FileInfo info;
  ASSERT_TRUE(GetFileInfo(file, &info));
  EXPECT_EQ(info.size, 5);
  EXPECT_FALSE(info.is_directory);
  EXPECT_GT(info.last_modified,
            int64_t{13000000000} * 1000000);  // After the year 2012.
  ASSERT_TRUE(GetFileInfo(dir_, &info));
  EXPECT_TRUE(info.is_directory);
  EXPECT_FALSE(GetFileInfo(dir_.Append(L"none"), &info));
  EXPECT_EQ(FileErrorFromSystemError(::GetLastError()), FileError::kNotFound);
}

TEST_F(FileUtilTest, MakeAbsoluteFilePathResolvesAgainstTheCurrentDirectory) {
  wchar_t current[MAX_PATH];
  ASSERT_NE(::GetCurrentDirectoryW(MAX_PATH, current), 0u);
  ASSERT_TRUE(::SetCurrentDirectoryW(dir_.value().c_str()));
  const PathName relative =
      MakeAbsoluteFilePath(PathName(L"a\\.\\b\\..\\c.exe"));
  const PathName parent = MakeAbsoluteFilePath(PathName(L".."));
  ::SetCurrentDirectoryW(current);

  EXPECT_EQ(relative, dir_.Append(L"a").Append(L"c.exe"));
  EXPECT_EQ(parent, dir_.DirName());
  EXPECT_EQ(MakeAbsoluteFilePath(PathName(L"C:\\x\\y\\..\\z")),
            PathName(L"C:\\x\\z"));
  EXPECT_TRUE(MakeAbsoluteFilePath(PathName()).empty());
}

TEST(FileErrorTest, Names) {
  EXPECT_EQ(FileErrorToString(FileErrorFromSystemError(ERROR_ACCESS_DENIED)),
            "FILE_ERROR_ACCESS_DENIED");
  EXPECT_EQ(FileErrorToString(FileErrorFromSystemError(ERROR_PATH_NOT_FOUND)),
            "FILE_ERROR_NOT_FOUND");
  EXPECT_EQ(FileErrorToString(FileErrorFromSystemError(ERROR_DISK_FULL)),
            "FILE_ERROR_NO_SPACE");
  EXPECT_EQ(FileErrorToString(FileErrorFromSystemError(0)), "FILE_OK");
  EXPECT_EQ(FileErrorToString(FileErrorFromSystemError(12345)),
            "FILE_ERROR_FAILED");
}

}  // namespace
}  // namespace kit
