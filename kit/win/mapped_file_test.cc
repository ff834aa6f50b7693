#include "kit/win/mapped_file.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/win/file_util.h"
#include "kit/win/files_for_testing.h"

namespace kit {
namespace {

TEST(MappedFileTest, MapsWholeFileAndEmptyFile) {
  PathName dir;
  ASSERT_TRUE(CreateTemporaryDirInDir(TempDirForTesting(), L"mapped", &dir));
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
  EXPECT_TRUE(RemoveTree(dir));
}

}  // namespace
}  // namespace kit
