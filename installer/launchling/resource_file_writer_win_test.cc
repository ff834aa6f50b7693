#include "installer/launchling/resource_file_writer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "installer/launchling/testing/fake_file_calls_win.h"
#include "installer/launchling/testing/payload_fixtures_win.h"
#include "kit/testing/scratch_dir.h"

namespace launchling {
namespace {

using test_support::FakeFileCalls;
using test_support::ReadFileBytes;

constexpr DWORD kChunk = 8 * 1024 * 1024;

class ResourceFileWriterTest : public testing::Test {
 protected:
  ResourceFileWriterTest()
      : path_(scratch_.PathWithSeparator() + L"setup.exe") {}

  static std::string Bytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
      bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
  }

  kit::test_support::ScratchDir scratch_;
  const std::wstring path_;
};

TEST_F(ResourceFileWriterTest,
       WritesInChunksOfEightMebibytesStraightFromTheSource) {
  struct Case {
    const char* name;
    size_t size;
    std::vector<DWORD> chunks;
  } const cases[] = {
      {"empty", 0, {}},
      {"small", 100, {100}},
      {"exactly one chunk", kChunk, {kChunk}},
      {"one byte more", kChunk + 1, {kChunk, 1}},
      {"two and a half", 2 * kChunk + kChunk / 2, {kChunk, kChunk, kChunk / 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = Bytes(c.size);
    FakeFileCalls calls;
    ASSERT_TRUE(WriteResourceToFile(
        source.data(), static_cast<DWORD>(source.size()), path_.c_str()));
    EXPECT_EQ(ReadFileBytes(path_), source);
    ASSERT_EQ(calls.writes.size(), c.chunks.size());
    size_t offset = 0;
    for (size_t i = 0; i < c.chunks.size(); ++i) {
      // Every write reads the source itself: no copy in between.
      EXPECT_EQ(calls.writes[i].data, source.data() + offset);
      EXPECT_EQ(calls.writes[i].size, c.chunks[i]);
      offset += c.chunks[i];
    }
  }
}

TEST_F(ResourceFileWriterTest, AFailedWriteLeavesNoPartialFile) {
  const std::string source = Bytes(kChunk + 10);
  for (size_t failing_write : {1, 2}) {
    SCOPED_TRACE(failing_write);
    FakeFileCalls calls;
    calls.failing_write = failing_write;
    ::SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(WriteResourceToFile(
        source.data(), static_cast<DWORD>(source.size()), path_.c_str()));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(calls.writes.size(), failing_write);
    EXPECT_TRUE(scratch_.Names().empty());
  }
}

TEST_F(ResourceFileWriterTest, AFileThatCannotBeCreatedGivesItsError) {
  const std::wstring missing_folder =
      scratch_.PathWithSeparator() + L"missing\\setup.exe";
  EXPECT_FALSE(WriteResourceToFile("x", 1, missing_folder.c_str()));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(ResourceFileWriterTest, AnExistingFileIsReplaced) {
  ASSERT_TRUE(WriteResourceToFile("older and longer", 16, path_.c_str()));
  ASSERT_TRUE(WriteResourceToFile("new", 3, path_.c_str()));
  EXPECT_EQ(ReadFileBytes(path_), "new");
}

}  // namespace
}  // namespace launchling
