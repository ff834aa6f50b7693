#include "kit/win/directory_walker.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kit/testing/directory_link_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"

namespace kit {
namespace {

class DirectoryWalkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // root: a.txt b.pak sub\c.pak sub\deeper\d.pak empty\ ;
    MakeFile(L"a.txt");
    MakeFile(L"b.pak");
    ASSERT_TRUE(
        CreateDirectoryAndGetError(root_.Append(L"sub\\deeper"), nullptr));
    ASSERT_TRUE(CreateDirectoryAndGetError(root_.Append(L"empty"), nullptr));
    MakeFile(L"sub\\c.pak");
    MakeFile(L"sub\\deeper\\d.pak");
  }

  void MakeFile(const wchar_t* relative) {
    OpenedFile file(root_.Append(relative),
                    OpenedFile::FLAG_CREATE | OpenedFile::FLAG_WRITE);
    ASSERT_TRUE(file.IsValid());
  }

  // Relative names of everything the walk lists.
  std::set<std::wstring> Walk(bool recursive, int kinds,
                              const wchar_t* pattern = L"*") {
    DirectoryWalker walker(root_, recursive, kinds, pattern);
    std::set<std::wstring> names;
    for (PathName path = walker.Next(); !path.empty(); path = walker.Next()) {
      names.insert(path.value().substr(root_.value().size() + 1));
    }
    EXPECT_EQ(walker.error(), 0u);
    return names;
  }

  test_support::ScratchDir scratch_;
  const PathName root_ = scratch_.path();
};

TEST_F(DirectoryWalkerTest, KindsPatternAndRecursion) {
  using Names = std::set<std::wstring>;
  constexpr int kFiles = DirectoryWalker::FILES;
  constexpr int kDirs = DirectoryWalker::DIRECTORIES;
  EXPECT_EQ(Walk(false, kFiles), (Names{L"a.txt", L"b.pak"}));
  EXPECT_EQ(Walk(false, kDirs), (Names{L"empty", L"sub"}));
  EXPECT_EQ(Walk(false, kFiles | kDirs),
            (Names{L"a.txt", L"b.pak", L"empty", L"sub"}));
  EXPECT_EQ(Walk(true, kFiles, L"*.pak"),
            (Names{L"b.pak", L"sub\\c.pak", L"sub\\deeper\\d.pak"}));
  EXPECT_EQ(Walk(true, kDirs), (Names{L"empty", L"sub", L"sub\\deeper"}));
  EXPECT_EQ(Walk(false, kFiles, L"*.PAK"), (Names{L"b.pak"}));
  EXPECT_EQ(Walk(false, kFiles, L"?.txt"), (Names{L"a.txt"}));
  EXPECT_EQ(Walk(false, kFiles, L"*.none"), Names{});
}

TEST_F(DirectoryWalkerTest, KeepsTheFirstError) {
  DirectoryWalker missing(root_.Append(L"missing"), true,
                          DirectoryWalker::FILES);
  EXPECT_TRUE(missing.Next().empty());
  EXPECT_EQ(missing.error(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  DirectoryWalker file(root_.Append(L"a.txt"), false, DirectoryWalker::FILES);
  EXPECT_TRUE(file.Next().empty());
  EXPECT_NE(file.error(), 0u);
}

TEST_F(DirectoryWalkerTest, ListsButNeverEntersALink) {
  const test_support::ScratchDir outside_dir;
  const PathName& outside = outside_dir.path();
  ASSERT_TRUE(OpenedFile(outside.Append(L"secret.pak"),
                         OpenedFile::FLAG_CREATE | OpenedFile::FLAG_WRITE)
                  .IsValid());
  ASSERT_TRUE(
      test_support::PlantDirectoryLink(root_.Append(L"sub\\link"), outside));

  DirectoryWalker walker(root_, true,
                         DirectoryWalker::FILES | DirectoryWalker::DIRECTORIES);
  bool saw_link = false;
  for (PathName path = walker.Next(); !path.empty(); path = walker.Next()) {
    EXPECT_EQ(path.value().find(L"secret"), std::wstring::npos) << path.value();
    if (path.BaseName().value() == L"link") {
      saw_link = true;
      EXPECT_TRUE(walker.IsReparsePoint());
    }
  }
  EXPECT_TRUE(saw_link);
}

}  // namespace
}  // namespace kit
