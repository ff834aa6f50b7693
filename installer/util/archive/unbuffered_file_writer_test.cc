#include "installer/util/archive/unbuffered_file_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kit/histograms.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

// Reports a chosen sector size, checks that every write is whole sectors from
// aligned memory at an aligned offset (Wine accepts anything), and can fail a
// step on request.
class FakeFileSystem : public UnbufferedFileSystem {
 public:
  struct WriteCall {
    int64_t offset;
    int size;
  };

  DriveSectorInfo QuerySectorInfo(const kit::PathName&) override {
    return info;
  }
  int Write(kit::OpenedFile& file, int64_t offset, const char* data,
            int size) override {
    const uint32_t sector = expected_sector_size;
    EXPECT_EQ(offset % sector, 0) << offset;
    EXPECT_EQ(size % sector, 0u) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % sector, 0u);
    writes.push_back({offset, size});
    if (write_error) {
      ::SetLastError(write_error);
      return -1;
    }
    return forward_writes ? file.Write(offset, data, size) : size;
  }
  bool SetDeleteOnClose(kit::OpenedFile& file, bool delete_on_close) override {
    if (delete_on_close ? fail_set_delete : fail_clear_delete) {
      ::SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    return file.DeleteOnClose(delete_on_close);
  }

  DriveSectorInfo info = {true, true, 4096};
  uint32_t expected_sector_size = 4096;
  std::vector<WriteCall> writes;
  DWORD write_error = 0;
  bool forward_writes = true;
  bool fail_set_delete = false;
  bool fail_clear_delete = false;
};

class UnbufferedFileWriterTest : public ::testing::Test {
 protected:
  // Creates a writer for `content`, fills it and returns it (or fails the
  // test).
  UnbufferedFileWriter Filled(const kit::PathName& path,
                              const std::string& content) {
    auto created = UnbufferedFileWriter::Create(
        path, static_cast<int64_t>(content.size()));
    EXPECT_TRUE(std::holds_alternative<UnbufferedFileWriter>(created));
    UnbufferedFileWriter writer =
        std::move(std::get<UnbufferedFileWriter>(created));
    std::span<uint8_t> space = writer.FreeSpace();
    EXPECT_GE(space.size(), content.size());
    std::memcpy(space.data(), content.data(), content.size());
    writer.Advance(content.size());
    return writer;
  }

  std::string ReadBack(const kit::PathName& path) {
    kit::OpenedFile file(
        path, kit::OpenedFile::FLAG_OPEN | kit::OpenedFile::FLAG_READ);
    std::string data(
        static_cast<size_t>(std::max<int64_t>(file.GetLength(), 0)), '\0');
    if (!data.empty()) file.Read(0, data.data(), static_cast<int>(data.size()));
    return data;
  }

  kit::test_support::ScratchDir scratch_;
  const kit::PathName dir_ = scratch_.path();
  FakeFileSystem fake_;
  ScopedUnbufferedFileSystemOverride override_{&fake_};
};

TEST_F(UnbufferedFileWriterTest, WritesWholeSectorsAndTrimsToTheTrueLength) {
  const kit::PathName path = dir_.Append(L"five_thousand.bin");
  std::string content(5000, '\0');
  for (size_t i = 0; i < content.size(); ++i)
    content[i] = static_cast<char>(i * 7);
  UnbufferedFileWriter writer = Filled(path, content);
  EXPECT_EQ(writer.FreeSpace().size(), 8192u - 5000u);
  constexpr int64_t kTime =
      int64_t{13300000000} * 1000000 + 123450;  // Microseconds.
  EXPECT_EQ(writer.Commit(kTime), 0u);
  ASSERT_EQ(fake_.writes.size(), 1u);
  EXPECT_EQ(fake_.writes[0].offset, 0);
  EXPECT_EQ(fake_.writes[0].size, 8192);
  EXPECT_EQ(ReadBack(path), content);
  kit::FileInfo info;
  ASSERT_TRUE(kit::GetFileInfo(path, &info));
  EXPECT_EQ(info.last_modified, kTime);
}

TEST_F(UnbufferedFileWriterTest, EmptyFileWritesNothing) {
  const kit::PathName path = dir_.Append(L"empty.bin");
  UnbufferedFileWriter writer = Filled(path, "");
  EXPECT_EQ(writer.FreeSpace().size(),
            4096u);  // One sector is still allocated.
  EXPECT_EQ(writer.Commit(std::nullopt), 0u);
  EXPECT_TRUE(fake_.writes.empty());
  ASSERT_TRUE(kit::PathExists(path));
  EXPECT_EQ(ReadBack(path), "");
}

TEST_F(UnbufferedFileWriterTest,
       LargeFilesAreWrittenInPiecesBelowTwoGigabytes) {
  // The buffer's pages are never touched and the writes are only recorded, so
  // this costs address space, not memory or disk.
  fake_.forward_writes = false;
  const kit::PathName path = dir_.Append(L"large.bin");
  constexpr int64_t kSize = (int64_t{1} << 31) - 4096 + 5000;
  auto created = UnbufferedFileWriter::Create(path, kSize);
  ASSERT_TRUE(std::holds_alternative<UnbufferedFileWriter>(created));
  UnbufferedFileWriter writer =
      std::move(std::get<UnbufferedFileWriter>(created));
  writer.Advance(static_cast<size_t>(kSize));
  EXPECT_EQ(writer.Commit(std::nullopt), 0u);
  ASSERT_EQ(fake_.writes.size(), 2u);
  EXPECT_EQ(fake_.writes[0].offset, 0);
  EXPECT_EQ(fake_.writes[0].size, (1 << 30) - 2048 + (1 << 30) - 2048);
  EXPECT_EQ(fake_.writes[1].offset, fake_.writes[0].size);
  EXPECT_EQ(fake_.writes[1].size, 8192);
  kit::FileInfo info;
  ASSERT_TRUE(kit::GetFileInfo(path, &info));
  EXPECT_EQ(info.size, kSize);
}

TEST_F(UnbufferedFileWriterTest, SectorSizeFollowsTheDevice) {
  struct Case {
    DriveSectorInfo info;
    uint32_t sector_size;
  } cases[] = {
      {{true, true, 512}, 512}, {{true, true, 8192}, 4096},
      {{true, true, 0}, 4096},  {{true, true, 3000}, 4096},
      {{true, false, 0}, 4096}, {{false, false, 0}, 4096},
  };
  int index = 0;
  for (const Case& c : cases) {
    fake_.info = c.info;
    fake_.expected_sector_size = c.sector_size;
    const kit::PathName path =
        dir_.Append(L"sector" + std::to_wstring(index++));
    UnbufferedFileWriter writer = Filled(path, std::string(700, 'x'));
    EXPECT_EQ(writer.sector_size(), c.sector_size);
    EXPECT_EQ(writer.Commit(std::nullopt), 0u);
    EXPECT_EQ(ReadBack(path), std::string(700, 'x'));
  }
  // Only the first writer of the process reports how the size was found.
  int64_t samples = 0;
  for (const kit::HistogramSnapshot& histogram :
       kit::HistogramRecorder::ForCurrentProcess().Snapshot()) {
    if (histogram.name ==
        "Setup.Install.UnbufferedFileWriter."
        "DeterminePhysicalSectorSizeResult") {
      for (const auto& [bucket, count] : histogram.counts) samples += count;
      EXPECT_EQ(histogram.counts.count(0), 1u);
    }
  }
  EXPECT_EQ(samples, 1);
}

TEST_F(UnbufferedFileWriterTest, ExistingFileIsRefused) {
  const kit::PathName path = dir_.Append(L"exists.bin");
  ASSERT_TRUE(kit::OpenedFile(path, kit::OpenedFile::FLAG_CREATE |
                                        kit::OpenedFile::FLAG_WRITE)
                  .IsValid());
  auto created = UnbufferedFileWriter::Create(path, 10);
  ASSERT_TRUE(std::holds_alternative<DWORD>(created));
  EXPECT_EQ(std::get<DWORD>(created), static_cast<DWORD>(ERROR_FILE_EXISTS));
}

TEST_F(UnbufferedFileWriterTest, NothingIsLeftUnlessCommitted) {
  const kit::PathName abandoned = dir_.Append(L"abandoned.bin");
  { UnbufferedFileWriter writer = Filled(abandoned, "partial"); }
  EXPECT_FALSE(kit::PathExists(abandoned));

  fake_.write_error = ERROR_DISK_FULL;
  const kit::PathName failed_write = dir_.Append(L"failed_write.bin");
  {
    UnbufferedFileWriter writer = Filled(failed_write, "data");
    EXPECT_EQ(writer.Commit(std::nullopt), static_cast<DWORD>(ERROR_DISK_FULL));
  }
  EXPECT_FALSE(kit::PathExists(failed_write));
  fake_.write_error = 0;

  fake_.fail_clear_delete = true;
  const kit::PathName failed_clear = dir_.Append(L"failed_clear.bin");
  {
    UnbufferedFileWriter writer = Filled(failed_clear, "data");
    EXPECT_EQ(writer.Commit(std::nullopt),
              static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  EXPECT_FALSE(kit::PathExists(failed_clear));
}

TEST_F(UnbufferedFileWriterTest,
       AFailedDeleteOnCloseMarkFailsCreateAndLeavesNoFile) {
  fake_.fail_set_delete = true;
  const kit::PathName path = dir_.Append(L"unmarked.bin");
  auto created = UnbufferedFileWriter::Create(path, 10);
  ASSERT_TRUE(std::holds_alternative<DWORD>(created));
  EXPECT_EQ(std::get<DWORD>(created), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(kit::PathExists(path));
  // A retry is not blocked by a leftover.
  fake_.fail_set_delete = false;
  EXPECT_TRUE(std::holds_alternative<UnbufferedFileWriter>(
      UnbufferedFileWriter::Create(path, 10)));
}

TEST_F(UnbufferedFileWriterTest, AnUnallocatableSizeFailsAsAllocation) {
  const kit::PathName path = dir_.Append(L"huge.bin");
  auto created = UnbufferedFileWriter::Create(path, INT64_MAX - 4096);
  ASSERT_TRUE(std::holds_alternative<DWORD>(created));
  EXPECT_NE(std::get<DWORD>(created), 0u);
  EXPECT_FALSE(kit::PathExists(path));
}

}  // namespace
}  // namespace installer
