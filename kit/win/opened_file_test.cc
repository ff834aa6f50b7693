#include "kit/win/opened_file.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"

namespace kit {
namespace {

class OpenedFileTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(RemoveTree(dir_)); }

  test_support::ScratchDir scratch_;
  const PathName dir_ = scratch_.path();
};

TEST_F(OpenedFileTest, HowToOpenFollowsTheFlags) {
  const PathName path = dir_.Append(L"f.bin");
  constexpr uint32_t kWrite = OpenedFile::FLAG_WRITE;
  EXPECT_FALSE(OpenedFile(path, OpenedFile::FLAG_OPEN | kWrite).IsValid());
  EXPECT_EQ(OpenedFile(path, OpenedFile::FLAG_OPEN | kWrite).error_details(),
            FileError::kNotFound);
  {
    OpenedFile created(path, OpenedFile::FLAG_CREATE | kWrite);
    ASSERT_TRUE(created.IsValid());
    EXPECT_EQ(created.Write(0, "abcdef", 6), 6);
  }
  OpenedFile again(path, OpenedFile::FLAG_CREATE | kWrite);
  EXPECT_FALSE(again.IsValid());
  EXPECT_EQ(again.error_details(), FileError::kExists);
  EXPECT_EQ(OpenedFile(path, OpenedFile::FLAG_OPEN_ALWAYS | kWrite).GetLength(),
            6);
  EXPECT_EQ(
      OpenedFile(path, OpenedFile::FLAG_OPEN_TRUNCATED | kWrite).GetLength(),
      0);
  EXPECT_TRUE(
      OpenedFile(path, OpenedFile::FLAG_CREATE_ALWAYS | kWrite).IsValid());
}

TEST_F(OpenedFileTest, PositionedReadAndWrite) {
  OpenedFile file(dir_.Append(L"rw.bin"), OpenedFile::FLAG_CREATE |
                                              OpenedFile::FLAG_READ |
                                              OpenedFile::FLAG_WRITE);
  ASSERT_TRUE(file.IsValid());
  EXPECT_EQ(file.Write(4, "tail", 4), 4);
  EXPECT_EQ(file.Write(0, "head", 4), 4);
  char buffer[16] = {};
  EXPECT_EQ(file.Read(0, buffer, sizeof(buffer)), 8);
  EXPECT_EQ(std::string(buffer, 8), "headtail");
  EXPECT_EQ(file.Read(2, buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "adt");
  EXPECT_EQ(file.Read(100, buffer, 3), 0);

  OpenedFile appended(dir_.Append(L"current.bin"), OpenedFile::FLAG_CREATE |
                                                       OpenedFile::FLAG_READ |
                                                       OpenedFile::FLAG_WRITE);
  EXPECT_EQ(appended.WriteAtCurrentPos("ab", 2), 2);
  EXPECT_EQ(appended.WriteAtCurrentPos("cd", 2), 2);
  EXPECT_EQ(appended.Read(0, buffer, sizeof(buffer)), 4);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_TRUE(file.SetLength(2));
  EXPECT_EQ(file.GetLength(), 2);
}

TEST_F(OpenedFileTest, SharingFlags) {
  const PathName path = dir_.Append(L"shared.bin");
  OpenedFile locked(path, OpenedFile::FLAG_CREATE | OpenedFile::FLAG_READ |
                              OpenedFile::FLAG_EXCLUSIVE_READ |
                              OpenedFile::FLAG_EXCLUSIVE_WRITE |
                              OpenedFile::FLAG_SHARE_DELETE);
  ASSERT_TRUE(locked.IsValid());
  OpenedFile reader(path, OpenedFile::FLAG_OPEN | OpenedFile::FLAG_READ);
  EXPECT_FALSE(reader.IsValid());
  EXPECT_EQ(reader.error_details(), FileError::kInUse);
  // Share-delete lets the file be deleted while it is held.
  EXPECT_TRUE(::DeleteFileW(path.value().c_str()));
}

TEST_F(OpenedFileTest, DeleteOnCloseCanBeSetAndCleared) {
  const PathName gone = dir_.Append(L"gone.bin");
  const PathName kept = dir_.Append(L"kept.bin");
  constexpr uint32_t kFlags = OpenedFile::FLAG_CREATE | OpenedFile::FLAG_WRITE |
                              OpenedFile::FLAG_SHARE_DELETE |
                              OpenedFile::FLAG_CAN_DELETE_ON_CLOSE;
  {
    OpenedFile a(gone, kFlags);
    OpenedFile b(kept, kFlags);
    ASSERT_TRUE(a.DeleteOnClose(true));
    ASSERT_TRUE(b.DeleteOnClose(true));
    ASSERT_TRUE(b.DeleteOnClose(false));
  }
  EXPECT_FALSE(PathExists(gone));
  EXPECT_TRUE(PathExists(kept));
  // Without delete access the mark cannot be set.
  OpenedFile plain(dir_.Append(L"plain.bin"),
                   OpenedFile::FLAG_CREATE | OpenedFile::FLAG_WRITE);
  EXPECT_FALSE(plain.DeleteOnClose(true));
}

TEST_F(OpenedFileTest,
       DeleteOnCloseFromTheOpenLeavesTheFileMovableUntilClosed) {
  const PathName path = dir_.Append(L"log.txt");
  const PathName moved = dir_.Append(L"log.txt.tmp");
  {
    OpenedFile writer(path, OpenedFile::FLAG_CREATE | OpenedFile::FLAG_WRITE);
    ASSERT_EQ(writer.Write(0, "kept bytes", 10), 10);
  }
  {
    OpenedFile file(path, OpenedFile::FLAG_OPEN | OpenedFile::FLAG_READ |
                              OpenedFile::FLAG_SHARE_DELETE |
                              OpenedFile::FLAG_DELETE_ON_CLOSE);
    ASSERT_TRUE(file.IsValid());
    EXPECT_TRUE(PathExists(path));
    // Not delete-pending yet: the file can still move, and the handle reads it
    // at its new name.
    ASSERT_TRUE(::MoveFileExW(path.value().c_str(), moved.value().c_str(), 0));
    char buffer[10] = {};
    EXPECT_EQ(file.Read(0, buffer, 10), 10);
    EXPECT_EQ(std::string(buffer, 10), "kept bytes");
  }
  EXPECT_FALSE(PathExists(path));
  // Windows deletes the moved file at the close; Wine 8 loses the mark with
  // the rename, so the moved file stays there.
  OpenedFile in_place(path, OpenedFile::FLAG_CREATE | OpenedFile::FLAG_WRITE |
                                OpenedFile::FLAG_DELETE_ON_CLOSE);
  ASSERT_TRUE(in_place.IsValid());
  in_place.Close();
  EXPECT_FALSE(PathExists(path));
}

TEST_F(OpenedFileTest, HandleMovesAndDuplicates) {
  OpenedFile file(dir_.Append(L"m.bin"), OpenedFile::FLAG_CREATE |
                                             OpenedFile::FLAG_READ |
                                             OpenedFile::FLAG_WRITE);
  ASSERT_TRUE(file.IsValid());
  const HANDLE handle = file.handle();
  // The handle is stored first, where code that hands the object to Windows
  // looks for it.
  EXPECT_EQ(*reinterpret_cast<HANDLE*>(&file), handle);
  OpenedFile moved = std::move(file);
  EXPECT_FALSE(file.IsValid());
  EXPECT_EQ(moved.handle(), handle);
  OpenedFile copy = moved.Duplicate();
  ASSERT_TRUE(copy.IsValid());
  EXPECT_NE(copy.handle(), handle);
  EXPECT_EQ(copy.Write(0, "z", 1), 1);
  EXPECT_EQ(moved.GetLength(), 1);
}

}  // namespace
}  // namespace kit
