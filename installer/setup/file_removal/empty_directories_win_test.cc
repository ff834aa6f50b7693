#include "installer/setup/file_removal/empty_directories_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "installer/util/file_items/file_system_win.h"
#include "installer/util/testing/fault_injecting_file_system_win.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

using test_support::FaultInjectingFileSystem;

enum class Shape { kMissing, kEmpty, kNotEmpty, kUndeletable };

struct Case {
  const char* name;
  // The target, the product and the company directory, innermost first.
  Shape target;
  Shape product;
  Shape company;
  DirDeleteResult if_empty;  // DeleteDirectoryIfEmpty of the target.
  DirDeleteResult climb;     // DeleteInstallDirectoriesIfEmpty.
  // Which of the three are left, innermost first.
  bool target_left;
  bool product_left;
  bool company_left;
};

constexpr DirDeleteResult kDeleted = DirDeleteResult::kDeleted;
constexpr DirDeleteResult kNotEmpty = DirDeleteResult::kNotEmpty;
constexpr DirDeleteResult kFailed = DirDeleteResult::kFailed;

// A missing directory counts as deleted; the climb goes up while removals
// succeed, stops quietly at content and reports a removal that fails.
constexpr Case kCases[] = {
    {"AllEmpty", Shape::kEmpty, Shape::kEmpty, Shape::kEmpty, kDeleted,
     kDeleted, false, false, false},
    {"TargetMissing", Shape::kMissing, Shape::kEmpty, Shape::kEmpty, kDeleted,
     kDeleted, false, false, false},
    {"TargetNotEmpty", Shape::kNotEmpty, Shape::kEmpty, Shape::kEmpty,
     kNotEmpty, kDeleted, true, true, true},
    {"TargetUndeletable", Shape::kUndeletable, Shape::kEmpty, Shape::kEmpty,
     kFailed, kFailed, true, true, true},
    {"ProductHasMore", Shape::kEmpty, Shape::kNotEmpty, Shape::kEmpty, kDeleted,
     kDeleted, false, true, true},
    {"ProductUndeletable", Shape::kEmpty, Shape::kUndeletable, Shape::kEmpty,
     kDeleted, kFailed, false, true, true},
    {"CompanyHasMore", Shape::kEmpty, Shape::kEmpty, Shape::kNotEmpty, kDeleted,
     kDeleted, false, false, true},
    {"CompanyUndeletable", Shape::kEmpty, Shape::kEmpty, Shape::kUndeletable,
     kDeleted, kFailed, false, false, true},
};

class EmptyDirectoriesTest : public ::testing::TestWithParam<Case> {
 protected:
  // Lays out "<scratch>\Company\Product\Application" as the case says, with
  // the faults of undeletable directories in `fs_`.
  void MakeLayout(const Case& c) {
    company_ = scratch_.Append(L"Company");
    product_ = company_.Append(L"Product");
    target_ = product_.Append(L"Application");
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(target_, nullptr));
    for (const auto& [dir, shape] :
         {std::pair{target_, c.target}, std::pair{product_, c.product},
          std::pair{company_, c.company}}) {
      if (shape == Shape::kNotEmpty) {
        ASSERT_TRUE(
            ::CreateDirectoryW(dir.Append(L"more").value().c_str(), nullptr));
      }
      if (shape == Shape::kUndeletable) {
        FaultInjectingFileSystem::Fault fault;
        fault.op = FaultInjectingFileSystem::Op::kRemoveTree;
        fault.path = dir;
        fs_.AddFault(fault);
      }
    }
    if (c.target == Shape::kMissing) {
      ASSERT_TRUE(::RemoveDirectoryW(target_.value().c_str()));
    }
  }

  kit::test_support::ScratchDir scratch_;
  kit::test_support::ScopedLogCapture log_;
  FaultInjectingFileSystem fs_;
  ScopedFileSystemOverride override_{&fs_};
  kit::PathName company_, product_, target_;
};

TEST_P(EmptyDirectoriesTest, DeleteDirectoryIfEmpty) {
  const Case& c = GetParam();
  MakeLayout(c);
  EXPECT_EQ(DeleteDirectoryIfEmpty(target_), c.if_empty);
  EXPECT_EQ(kit::PathExists(target_),
            c.target != Shape::kMissing && c.if_empty != kDeleted);
  if (c.if_empty == kFailed) {
    EXPECT_THAT(log_.text(),
                ::testing::HasSubstr("Failed to delete folder: " +
                                     kit::WideToUTF8(target_.value())));
  }
}

TEST_P(EmptyDirectoriesTest, DeleteInstallDirectoriesIfEmpty) {
  const Case& c = GetParam();
  MakeLayout(c);
  EXPECT_EQ(DeleteInstallDirectoriesIfEmpty(target_), c.climb);
  EXPECT_EQ(kit::PathExists(target_), c.target_left);
  EXPECT_EQ(kit::PathExists(product_), c.product_left);
  EXPECT_EQ(kit::PathExists(company_), c.company_left);
  EXPECT_TRUE(kit::DirectoryExists(scratch_.path()));
}

INSTANTIATE_TEST_SUITE_P(Shapes, EmptyDirectoriesTest,
                         ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

TEST(DeleteInstallDirectoriesIfEmptyTest, AnEmptyParentPathEndsTheClimb) {
  kit::test_support::ScratchDir scratch;
  ASSERT_TRUE(::SetCurrentDirectoryW(scratch.path().value().c_str()));
  ASSERT_TRUE(::CreateDirectoryW(L"Application", nullptr));
  EXPECT_EQ(DeleteInstallDirectoriesIfEmpty(kit::PathName(L"Application")),
            DirDeleteResult::kDeleted);
  EXPECT_FALSE(kit::PathExists(scratch.Append(L"Application")));
  EXPECT_TRUE(kit::DirectoryExists(scratch.path()));
  ASSERT_TRUE(::SetCurrentDirectoryW(L"C:\\"));
}

}  // namespace
}  // namespace installer
