#include "installer/util/file_items/self_cleaning_temp_dir_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "installer/util/testing/file_items_test_base.h"
#include "installer/util/testing/test_file_tree_win.h"

namespace installer {
namespace {

using kit::PathName;
using Op = test_support::FaultInjectingFileSystem::Op;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class SelfCleaningTempDirTest : public test_support::FileItemsTestBase {
 protected:
  // The paths handed to the system for deletion at reboot, relative to the
  // scratch directory.
  std::vector<std::wstring> Scheduled() const {
    std::vector<std::wstring> scheduled;
    for (const auto& call : fs_.CallsOf(Op::kMove)) {
      if (!call.failed && (call.flags & MOVEFILE_DELAY_UNTIL_REBOOT)) {
        scheduled.push_back(
            call.path.value().substr(scratch_.path().value().size() + 1));
      }
    }
    return scheduled;
  }
};

TEST_F(SelfCleaningTempDirTest,
       WithAnExistingParentOnlyTheDirectoryComesAndGoes) {
  SelfCleaningTempDir dir;
  ASSERT_TRUE(dir.Initialize(scratch_.path(), L"work"));
  EXPECT_EQ(dir.path(), scratch_.Append(L"work"));
  test_support::WriteTestFile(dir.path().Append(L"f"), "x");
  ASSERT_TRUE(dir.Delete());
  EXPECT_TRUE(dir.path().empty());
  EXPECT_THAT(test_support::SnapshotTree(scratch_.path()), IsEmpty());
  EXPECT_TRUE(test_support::IsDirectoryOnDisk(scratch_.path()));
}

TEST_F(SelfCleaningTempDirTest, RemovesTheAncestorsItCreatedAndNoMore) {
  const PathName parent = scratch_.Append(L"a\\b");
  {
    SelfCleaningTempDir dir;
    ASSERT_TRUE(dir.Initialize(parent, L"work"));
    EXPECT_TRUE(test_support::IsDirectoryOnDisk(parent.Append(L"work")));
  }
  EXPECT_THAT(test_support::SnapshotTree(scratch_.path()), IsEmpty());
  EXPECT_TRUE(test_support::IsDirectoryOnDisk(scratch_.path()));
}

TEST_F(SelfCleaningTempDirTest,
       ATrailingSeparatorOnTheParentStillBoundsTheWalk) {
  // Only the parent is missing: it is the topmost directory created, and its
  // name as written is not one that the walk up from the directory produces.
  // What existed before must stay, and nothing above it may be touched.
  ASSERT_TRUE(
      ::CreateDirectoryW(scratch_.Append(L"gp").value().c_str(), nullptr));
  test_support::WriteTestFile(scratch_.Append(L"gp\\kept"), "x");
  const test_support::TreeSnapshot before =
      test_support::SnapshotTree(scratch_.path());
  for (const wchar_t* parent : {L"gp\\p\\", L"gp/p/", L"gp\\p\\\\"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(parent)));
    fs_.ClearCalls();
    SelfCleaningTempDir dir;
    ASSERT_TRUE(dir.Initialize(
        PathName(scratch_.path().value() + L"\\" + parent), L"work"));
    ASSERT_TRUE(dir.Delete());
    // The parent alone: the directory itself went with RemoveTree.
    EXPECT_EQ(fs_.CallsOf(Op::kRemoveDirectory).size(), 1u);
    EXPECT_THAT(Scheduled(), IsEmpty());
    EXPECT_EQ(test_support::SnapshotTree(scratch_.path()), before);
  }
}

TEST_F(SelfCleaningTempDirTest, AFileInUseIsScheduledWithTheCreatedAncestors) {
  const PathName parent = scratch_.Append(L"a");
  SelfCleaningTempDir dir;
  ASSERT_TRUE(dir.Initialize(parent, L"work"));
  const PathName in_use = dir.path().Append(L"in use.dll");
  test_support::WriteTestFile(in_use, "x");
  HANDLE held =
      ::CreateFileW(in_use.value().c_str(), GENERIC_READ, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(dir.Delete());
  ::CloseHandle(held);
  EXPECT_THAT(log_.text(), HasSubstr(". Scheduling for deletion at reboot."));
  EXPECT_THAT(Scheduled(),
              ElementsAre(L"a\\work\\in use.dll", L"a\\work", L"a"));
  EXPECT_TRUE(dir.path().empty());
}

TEST_F(SelfCleaningTempDirTest, ACreatedAncestorThatGainedContentsIsScheduled) {
  const PathName parent = scratch_.Append(L"a\\b");
  SelfCleaningTempDir dir;
  ASSERT_TRUE(dir.Initialize(parent, L"work"));
  test_support::WriteTestFile(scratch_.Append(L"a\\b\\other"),
                              "someone else's");
  ASSERT_TRUE(dir.Delete());
  EXPECT_THAT(Scheduled(), ElementsAre(L"a\\b", L"a"));
  EXPECT_THAT(log_.text(), testing::Not(HasSubstr("Error removing directory")));
  EXPECT_EQ(test_support::ReadTestFile(scratch_.Append(L"a\\b\\other")),
            "someone else's");
}

TEST_F(SelfCleaningTempDirTest, AFailedScheduleKeepsTheObjectForAnotherTry) {
  SelfCleaningTempDir dir;
  ASSERT_TRUE(dir.Initialize(scratch_.path(), L"work"));
  test_support::WriteTestFile(dir.path().Append(L"f"), "x");
  fs_.AddFault({.op = Op::kRemoveTree});
  fs_.AddFault({.op = Op::kMove});
  EXPECT_FALSE(dir.Delete());
  EXPECT_EQ(dir.path(), scratch_.Append(L"work"));
  fs_.ClearFaults();
  EXPECT_TRUE(dir.Delete());
  EXPECT_FALSE(test_support::IsDirectoryOnDisk(scratch_.Append(L"work")));
}

TEST_F(SelfCleaningTempDirTest, InitializeTwiceAndDeleteUninitializedFail) {
  SelfCleaningTempDir dir;
  EXPECT_FALSE(dir.Delete());
  EXPECT_THAT(
      log_.text(),
      HasSubstr("Attempting to Delete an uninitialized SelfCleaningTempDir."));
  ASSERT_TRUE(dir.Initialize(scratch_.path(), L"work"));
  fs_.ClearCalls();
  EXPECT_FALSE(dir.Initialize(scratch_.path(), L"other"));
  EXPECT_THAT(
      log_.text(),
      HasSubstr("Attempting to re-initialize a SelfSelfCleaningTempDir."));
  EXPECT_EQ(fs_.call_count(), 0);
}

TEST_F(SelfCleaningTempDirTest, AFileInTheWayIsReportedAndFailsTheCreation) {
  test_support::WriteTestFile(scratch_.Append(L"file"), "x");
  SelfCleaningTempDir dir;
  EXPECT_FALSE(dir.Initialize(scratch_.Append(L"file\\sub"), L"work"));
  EXPECT_THAT(
      log_.text(),
      HasSubstr("A non-directory is at the base of the path leading to a "
                "desired temp directory location: "));
  EXPECT_TRUE(dir.path().empty());
}

}  // namespace
}  // namespace installer
