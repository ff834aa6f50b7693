#include "kit/testing/scratch_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kit::test_support {
namespace {

namespace fs = std::filesystem;

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

fs::path Native(const PathName& path) { return fs::path(path.value()); }

TEST(ScratchDirTest, IsAFreshDirectoryNamedAfterTheTestAndGoesWithItsContents) {
  PathName kept;
  {
    ScratchDir scratch;
    ScratchDir other;
    kept = scratch.path();
    EXPECT_NE(scratch.path(), other.path());
    EXPECT_TRUE(fs::is_directory(Native(scratch.path())));
    EXPECT_THAT(Native(scratch.path()).filename().string(),
                HasSubstr("ScratchDirTest.IsAFreshDirectory"));
    EXPECT_THAT(scratch.Names(), IsEmpty());

    fs::create_directories(Native(scratch.Append(L"b")) / "deeper");
    std::ofstream(Native(scratch.Append(L"a.txt"))) << "text";
    const fs::path read_only = Native(scratch.Append(L"b")) / "read_only";
    std::ofstream(read_only) << "text";
    fs::permissions(read_only, fs::perms::owner_write,
                    fs::perm_options::remove);
    EXPECT_THAT(scratch.Names(), ElementsAre(L"a.txt", L"b"));
    EXPECT_EQ(scratch.PathWithSeparator(),
              scratch.path().value() + wchar_t{fs::path::preferred_separator});
    EXPECT_EQ(scratch.Append(L"a.txt").value(),
              scratch.PathWithSeparator() + L"a.txt");
  }
  EXPECT_FALSE(fs::exists(Native(kept)));
}

}  // namespace
}  // namespace kit::test_support
