#include "installer/util/work_items/work_item_conditions_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "installer/util/testing/test_file_tree_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/owned_handle.h"

namespace installer {
namespace {

class WorkItemConditionsTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::WriteTestFile(file_, ""); }

  kit::test_support::ScratchDir scratch_;
  const kit::PathName dir_ = scratch_.path();
  const kit::PathName file_ = dir_.Append(L"file.txt");
};

TEST_F(WorkItemConditionsTest, FileExistsForFilesAndDirectories) {
  EXPECT_TRUE(FileExistsCondition(file_).ShouldRun());
  EXPECT_TRUE(FileExistsCondition(dir_).ShouldRun());
  EXPECT_FALSE(FileExistsCondition(dir_.Append(L"missing")).ShouldRun());
}

TEST_F(WorkItemConditionsTest, FileInUseOnlyWhenHeldWithoutWriteSharing) {
  EXPECT_FALSE(FileInUseCondition(file_).ShouldRun());
  EXPECT_FALSE(FileInUseCondition(dir_.Append(L"missing")).ShouldRun());
  EXPECT_FALSE(
      FileInUseCondition(dir_.Append(L"missing\\file.txt")).ShouldRun());
  kit::OwnedHandle holder(::CreateFileW(file_.value().c_str(), GENERIC_READ,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        0, nullptr));
  ASSERT_TRUE(holder.is_valid());
  EXPECT_TRUE(FileInUseCondition(file_).ShouldRun());
}

}  // namespace
}  // namespace installer
