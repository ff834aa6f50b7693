#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "installer/util/file_items/copy_tree_work_item.h"
#include "installer/util/file_items/create_dir_work_item_win.h"
#include "installer/util/file_items/delete_tree_work_item.h"
#include "installer/util/file_items/move_tree_work_item.h"
#include "installer/util/testing/file_items_test_base.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "installer/util/work_items/work_item_list_win.h"

namespace installer {
namespace {

using kit::PathName;
using Op = test_support::FaultInjectingFileSystem::Op;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class FileWorkItemsTest : public test_support::FileItemsTestBase {
 protected:
  void SetUp() override {
    ASSERT_TRUE(::CreateDirectoryW(temp_.value().c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(app_.value().c_str(), nullptr));
    ASSERT_TRUE(
        ::CreateDirectoryW(app_.Append(L"1.0").value().c_str(), nullptr));
    test_support::WriteTestFile(app_.Append(L"1.0\\browser.dll"), "old dll");
    test_support::WriteTestFile(app_.Append(L"app.exe"), "old exe");
    ASSERT_TRUE(::CreateDirectoryW(payload_.value().c_str(), nullptr));
    ASSERT_TRUE(
        ::CreateDirectoryW(payload_.Append(L"2.0").value().c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(
        payload_.Append(L"2.0\\locales").value().c_str(), nullptr));
    test_support::WriteTestFile(payload_.Append(L"2.0\\browser.dll"),
                                "new dll");
    test_support::WriteTestFile(payload_.Append(L"2.0\\locales\\en.pak"),
                                std::string("\0pak\xff", 5));
    test_support::WriteTestFile(payload_.Append(L"app.exe"), "new exe!");
  }

  PathName temp_ = scratch_.Append(L"temp");
  PathName app_ = scratch_.Append(L"app");
  PathName payload_ = scratch_.Append(L"payload");
};

TEST_F(FileWorkItemsTest, CreateDirOnAnExistingDirectoryCreatesNothing) {
  auto item = WorkItem::CreateCreateDirWorkItem(app_);
  EXPECT_TRUE(item->Do());
  item->Rollback();
  EXPECT_TRUE(test_support::IsDirectoryOnDisk(app_));
}

TEST_F(FileWorkItemsTest, CreateDirOnAFileFails) {
  auto item = WorkItem::CreateCreateDirWorkItem(app_.Append(L"app.exe"));
  EXPECT_FALSE(item->Do());
  EXPECT_THAT(
      log_.text(),
      HasSubstr("app.exe exists but is not a directory (attributes = "));
}

TEST_F(FileWorkItemsTest, CreateDirRefusesARelativePath) {
  EXPECT_FALSE(WorkItem::CreateCreateDirWorkItem(PathName(L"a\\b"))->Do());
  EXPECT_EQ(fs_.call_count(), 0);
}

TEST_F(FileWorkItemsTest, CreateDirRollbackRemovesOnlyWhatItCreated) {
  const PathName parent = app_.Append(L"new");
  const PathName path = parent.Append(L"leaf");
  auto item = WorkItem::CreateCreateDirWorkItem(path);
  ASSERT_TRUE(item->Do());
  EXPECT_TRUE(test_support::IsDirectoryOnDisk(path));
  item->Rollback();
  EXPECT_FALSE(test_support::IsDirectoryOnDisk(parent));
  EXPECT_TRUE(test_support::IsDirectoryOnDisk(app_));
  EXPECT_EQ(fs_.CallsOf(Op::kRemoveDirectory).size(), 2u);
}

TEST_F(FileWorkItemsTest, CreateDirRollbackKeepsADirectoryThatGainedContents) {
  const PathName parent = app_.Append(L"new");
  auto item = WorkItem::CreateCreateDirWorkItem(parent.Append(L"leaf"));
  ASSERT_TRUE(item->Do());
  test_support::WriteTestFile(parent.Append(L"user.txt"), "keep");
  item->Rollback();
  EXPECT_EQ(test_support::ReadTestFile(parent.Append(L"user.txt")), "keep");
  EXPECT_FALSE(test_support::IsDirectoryOnDisk(parent.Append(L"leaf")));
}

TEST_F(FileWorkItemsTest, CreateDirReportsAFailureInAnExistingParent) {
  const PathName path = app_.Append(L"denied");
  fs_.AddFault(
      {.op = Op::kMakeDirectory, .path = path, .error = ERROR_ACCESS_DENIED});
  EXPECT_FALSE(WorkItem::CreateCreateDirWorkItem(path)->Do());
  EXPECT_THAT(
      log_.text(),
      HasSubstr("Failed to create directory denied in existing parent "));
}

TEST_F(FileWorkItemsTest, DeleteTreeWithAnEmptyPathChangesNothing) {
  auto item = WorkItem::CreateDeleteTreeWorkItem(PathName(), temp_);
  EXPECT_TRUE(item->Do());
  EXPECT_EQ(fs_.call_count(), 0);
}

TEST_F(FileWorkItemsTest,
       DeleteTreeOfAMissingPathLeavesABackupOnlyUntilDestroyed) {
  auto item =
      WorkItem::CreateDeleteTreeWorkItem(app_.Append(L"missing"), temp_);
  EXPECT_TRUE(item->Do());
  EXPECT_EQ(test_support::SnapshotTree(temp_).size(), 1u);
  item.reset();
  EXPECT_THAT(test_support::SnapshotTree(temp_), IsEmpty());
}

TEST_F(FileWorkItemsTest, CopyTreeWithAMissingSourceFailsAndRollsBack) {
  const test_support::TreeSnapshot before =
      test_support::SnapshotTree(scratch_.path());
  auto item =
      WorkItem::CreateCopyTreeWorkItem(scratch_.Append(L"none"), app_, temp_);
  EXPECT_FALSE(item->Do());
  EXPECT_FALSE(test_support::IsDirectoryOnDisk(app_));
  item->Rollback();
  item.reset();
  EXPECT_EQ(test_support::SnapshotTree(scratch_.path()), before);
}

TEST_F(FileWorkItemsTest, CopyTreeReplacesTheDestination) {
  auto item = WorkItem::CreateCopyTreeWorkItem(payload_, app_, temp_);
  ASSERT_TRUE(item->Do());
  EXPECT_EQ(test_support::SnapshotTree(app_),
            test_support::SnapshotTree(payload_));
  item.reset();
  EXPECT_THAT(test_support::SnapshotTree(temp_), IsEmpty());
}

TEST_F(FileWorkItemsTest, MoveTreeSkipsAnIdenticalDestination) {
  const PathName copy = scratch_.Append(L"copy");
  ASSERT_TRUE(WorkItem::CreateCopyTreeWorkItem(payload_, copy, temp_)->Do());
  test_support::WriteTestFile(copy.Append(L"app.exe"),
                              "same len");  // Equal size, other bytes.
  const test_support::TreeSnapshot destination =
      test_support::SnapshotTree(copy);
  MoveTreeOptions options;
  options.duplicate_option = MoveTreeOptions::kSkipIfIdentical;
  auto item = WorkItem::CreateMoveTreeWorkItem(payload_, copy, temp_, options);
  ASSERT_TRUE(item->Do());
  EXPECT_EQ(test_support::SnapshotTree(copy), destination);
  EXPECT_FALSE(test_support::IsDirectoryOnDisk(payload_));
}

TEST_F(FileWorkItemsTest, MoveTreeAlwaysReplacesTheDestination) {
  const test_support::TreeSnapshot payload =
      test_support::SnapshotTree(payload_);
  const test_support::TreeSnapshot before =
      test_support::SnapshotTree(scratch_.path());
  auto item = WorkItem::CreateMoveTreeWorkItem(payload_, app_, temp_,
                                               MoveTreeOptions());
  ASSERT_TRUE(item->Do());
  EXPECT_EQ(test_support::SnapshotTree(app_), payload);
  EXPECT_FALSE(test_support::IsDirectoryOnDisk(payload_));
  item->Rollback();
  EXPECT_EQ(test_support::SnapshotTree(scratch_.path()), before);
}

TEST_F(FileWorkItemsTest, OptionsTravelAsOneSixteenBitValue) {
  MoveTreeOptions options;
  options.lenient_deletion = true;
  uint16_t packed = 0;
  memcpy(&packed, &options, sizeof(packed));
  EXPECT_EQ(packed, 256);
}

// Builds the list of an update: the new version copied in, the executable moved
// over the old one, the old version deleted, a new directory made.
std::unique_ptr<WorkItemList> MakeUpdateList(const PathName& payload,
                                             const PathName& app,
                                             const PathName& temp) {
  auto list = WorkItem::CreateWorkItemList();
  list->AddCopyTreeWorkItem(payload.Append(L"2.0"), app.Append(L"2.0"), temp);
  MoveTreeOptions options;
  options.lenient_deletion = true;
  list->AddMoveTreeWorkItem(payload.Append(L"app.exe"), app.Append(L"app.exe"),
                            temp, options);
  list->AddDeleteTreeWorkItem(app.Append(L"1.0"), temp);
  list->AddCreateDirWorkItem(app.Append(L"2.0\\extensions\\cache"));
  list->AddMoveTreeWorkItem(payload.Append(L"2.0"), app.Append(L"old"), temp,
                            MoveTreeOptions());
  return list;
}

TEST_F(FileWorkItemsTest, AListFailingAtAnyStepRestoresTheTreeByteForByte) {
  const test_support::TreeSnapshot before =
      test_support::SnapshotTree(scratch_.path());
  // A directory holding an open file cannot be renamed on Windows (Wine allows
  // it), so the directory moves also take the child-by-child road in a second
  // round.
  for (bool whole_moves : {true, false}) {
    auto set_up_moves = [&] {
      fs_.ClearFaults();
      if (!whole_moves) {
        fs_.AddFault({.op = Op::kMove, .path = payload_.Append(L"2.0")});
        fs_.AddFault({.op = Op::kMove, .path = app_.Append(L"1.0")});
      }
      fs_.ClearCalls();
    };
    set_up_moves();
    int steps = 0;
    {
      auto list = MakeUpdateList(payload_, app_, temp_);
      ASSERT_TRUE(list->Do());
      steps = fs_.call_count();
      list->Rollback();
    }
    ASSERT_EQ(test_support::SnapshotTree(scratch_.path()), before);
    for (bool sticky : {false, true}) {
      for (int n = 1; n <= steps; ++n) {
        SCOPED_TRACE(testing::Message() << "step " << n << " of " << steps
                                        << (sticky ? " sticky" : "")
                                        << (whole_moves ? "" : " manual"));
        set_up_moves();
        fs_.FailNthCall(n, ERROR_ACCESS_DENIED, sticky);
        {
          auto list = MakeUpdateList(payload_, app_, temp_);
          list->Do();
          fs_.ClearFaults();
          list->Rollback();
        }
        ASSERT_EQ(test_support::SnapshotTree(scratch_.path()), before);
      }
    }
  }
}

}  // namespace
}  // namespace installer
