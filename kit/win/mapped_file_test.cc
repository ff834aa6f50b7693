#include "kit/win/mapped_file.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"

namespace kit {
namespace {

TEST(MappedFileTest, MapsWholeFileAndEmptyFile) {
  const test_support::ScratchDir scratch;
  const PathName& dir = scratch.path();
  const PathName path = dir.Append(L"data.bin");
  {
    OpenedFile file(path, OpenedFile::FLAG_CREATE | OpenedFile::FLAG_WRITE);
    ASSERT_EQ(file.Write(0, "mapped bytes", 12), 12);
  }
  {
    MappedFile mapped;
    ASSERT_TRUE(mapped.Initialize(path));
    ASSERT_EQ(mapped.length(), 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped.data()), 12),
              "mapped bytes");
  }
  const PathName empty = dir.Append(L"empty.bin");
  OpenedFile(empty, OpenedFile::FLAG_CREATE | OpenedFile::FLAG_WRITE);
  {
    MappedFile mapped;
    ASSERT_TRUE(mapped.Initialize(empty));
    EXPECT_EQ(mapped.length(), 0u);
  }
  MappedFile missing;
  EXPECT_FALSE(missing.Initialize(dir.Append(L"missing.bin")));
  EXPECT_FALSE(missing.IsValid());
  // Nothing holds the files any longer.
  EXPECT_TRUE(RemoveTree(dir));
}

}  // namespace
}  // namespace kit
