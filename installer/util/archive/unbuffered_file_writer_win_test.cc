#include "installer/util/archive/unbuffered_file_writer_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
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
  // Runs on the writer's write-behind thread for all but a file's last write.
  int Write(kit::OpenedFile& file, int64_t offset, const char* data,
            int size) override {
    const uint32_t sector = expected_sector_size;
    EXPECT_EQ(offset % sector, 0) << offset;
    EXPECT_EQ(size % sector, 0u) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % sector, 0u);
    writes.push_back({offset, size});
    if (first_write_held && writes.size() == 1) {
      write_held.set_value();
      EXPECT_EQ(write_released.wait_for(std::chrono::minutes(1)),
                std::future_status::ready)
          << "the writer waited for its own write";
    }
    if (write_error && writes.size() > failing_write) {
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
  size_t failing_write = 0;  // With write_error: this write and those after.
  bool forward_writes = true;
  // Holds the first write until write_released is set, telling write_held.
  bool first_write_held = false;
  std::promise<void> write_held;
  std::shared_future<void> write_released;
  bool fail_set_delete = false;
  bool fail_clear_delete = false;
};

// Samples of the write step's error histogram in `bucket`, so far.
int64_t WriteErrorCount(DWORD bucket) {
  for (const kit::HistogramSnapshot& histogram :
       kit::HistogramRecorder::ForCurrentProcess().Snapshot()) {
    if (histogram.name == "Setup.Install.UnbufferedFileWriter.Write.Error") {
      auto found = histogram.counts.find(static_cast<int32_t>(bucket));
      return found == histogram.counts.end() ? 0 : found->second;
    }
  }
  return 0;
}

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
    EXPECT_EQ(writer.Advance(content.size()), 0u);
    return writer;
  }

  // Fills a writer for `content`, `chunk` bytes or what the buffer has left at
  // a time; returns the first error Advance gave, or 0.
  DWORD FillInChunks(UnbufferedFileWriter& writer, const std::string& content,
                     size_t chunk) {
    for (size_t done = 0; done < content.size();) {
      std::span<uint8_t> space = writer.FreeSpace();
      EXPECT_FALSE(space.empty());
      const size_t n = std::min({chunk, space.size(), content.size() - done});
      std::memcpy(space.data(), content.data() + done, n);
      done += n;
      if (const DWORD error = writer.Advance(n); error != 0) return error;
    }
    return 0;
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
  // The writes are only recorded and the buffers' pages never touched, so
  // this costs neither memory nor disk; the file's length comes from the trim.
  fake_.forward_writes = false;
  const kit::PathName path = dir_.Append(L"large.bin");
  constexpr int64_t kSize = (int64_t{1} << 31) - 4096 + 5000;
  constexpr uint64_t kBuffer = UnbufferedFileWriter::kBufferSize;
  auto created = UnbufferedFileWriter::Create(path, kSize);
  ASSERT_TRUE(std::holds_alternative<UnbufferedFileWriter>(created));
  UnbufferedFileWriter writer =
      std::move(std::get<UnbufferedFileWriter>(created));
  for (int64_t placed = 0; placed < kSize;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(
        static_cast<int64_t>(writer.FreeSpace().size()), kSize - placed));
    ASSERT_EQ(writer.Advance(n), 0u);
    placed += static_cast<int64_t>(n);
  }
  EXPECT_EQ(writer.Commit(std::nullopt), 0u);
  // Every full buffer at its own offset, then the rest padded to a sector.
  const size_t full_buffers = static_cast<size_t>(kSize / kBuffer);
  ASSERT_EQ(fake_.writes.size(), full_buffers + 1);
  for (size_t i = 0; i < full_buffers; ++i) {
    EXPECT_EQ(fake_.writes[i].offset, static_cast<int64_t>(i * kBuffer));
    EXPECT_EQ(fake_.writes[i].size, static_cast<int>(kBuffer));
  }
  EXPECT_EQ(fake_.writes.back().offset,
            static_cast<int64_t>(full_buffers * kBuffer));
  EXPECT_EQ(fake_.writes.back().size, 4096);
  kit::FileInfo info;
  ASSERT_TRUE(kit::GetFileInfo(path, &info));
  EXPECT_EQ(info.size, kSize);
}

TEST_F(UnbufferedFileWriterTest,
       AFileLargerThanTheBufferIsWrittenAsItFillsByteForByte) {
  constexpr uint64_t kBuffer = UnbufferedFileWriter::kBufferSize;
  std::string content(2 * kBuffer + 5000, '\0');
  for (size_t i = 0; i < content.size(); ++i)
    content[i] = static_cast<char>((i * 2654435761u) >> 13);
  const kit::PathName path = dir_.Append(L"streamed.bin");
  auto created =
      UnbufferedFileWriter::Create(path, static_cast<int64_t>(content.size()));
  ASSERT_TRUE(std::holds_alternative<UnbufferedFileWriter>(created));
  UnbufferedFileWriter writer =
      std::move(std::get<UnbufferedFileWriter>(created));
  // The buffer never grows past its size, however large the file.
  EXPECT_EQ(writer.FreeSpace().size(), kBuffer);
  // Chunks that straddle the buffers' ends, as a decoder's would.
  ASSERT_EQ(FillInChunks(writer, content, 100003), 0u);
  constexpr int64_t kTime = int64_t{13300000000} * 1000000;
  EXPECT_EQ(writer.Commit(kTime), 0u);
  ASSERT_EQ(fake_.writes.size(), 3u);
  EXPECT_EQ(fake_.writes[0].offset, 0);
  EXPECT_EQ(fake_.writes[1].offset, static_cast<int64_t>(kBuffer));
  EXPECT_EQ(fake_.writes[2].offset, static_cast<int64_t>(2 * kBuffer));
  EXPECT_EQ(fake_.writes[2].size, 8192);
  EXPECT_TRUE(ReadBack(path) == content);
  kit::FileInfo info;
  ASSERT_TRUE(kit::GetFileInfo(path, &info));
  EXPECT_EQ(info.last_modified, kTime);
}

TEST_F(UnbufferedFileWriterTest, AFinishedFilesBufferServesTheNextFile) {
  // Memory written once is cheap to write again: the next file is filled in
  // the same block, and only its own bytes reach its file.
  const std::string first(300000, 'a');
  const uint8_t* block = nullptr;
  {
    UnbufferedFileWriter writer = Filled(dir_.Append(L"first.bin"), first);
    block = writer.FreeSpace().data() - first.size();
    ASSERT_EQ(writer.Commit(std::nullopt), 0u);
  }
  // Shorter, so that the first file's bytes still fill the block past it.
  const std::string second(100000, 'b');
  const kit::PathName path = dir_.Append(L"second.bin");
  UnbufferedFileWriter writer = Filled(path, second);
  EXPECT_EQ(writer.FreeSpace().data() - second.size(), block);
  ASSERT_EQ(writer.Commit(std::nullopt), 0u);
  EXPECT_TRUE(ReadBack(path) == second);
}

TEST_F(UnbufferedFileWriterTest, TheNextBufferFillsWhileThePreviousIsWritten) {
  constexpr uint64_t kBuffer = UnbufferedFileWriter::kBufferSize;
  std::promise<void> release;
  fake_.first_write_held = true;
  fake_.write_released = release.get_future().share();
  std::future<void> held = fake_.write_held.get_future();
  const std::string content(2 * kBuffer + 100, 'z');
  const kit::PathName path = dir_.Append(L"overlapped.bin");
  auto created =
      UnbufferedFileWriter::Create(path, static_cast<int64_t>(content.size()));
  ASSERT_TRUE(std::holds_alternative<UnbufferedFileWriter>(created));
  UnbufferedFileWriter writer =
      std::move(std::get<UnbufferedFileWriter>(created));
  // Filling the first buffer hands it over; the second fills while the
  // write of the first has not finished.
  ASSERT_EQ(FillInChunks(writer, content.substr(0, kBuffer + 10), kBuffer), 0u);
  held.wait();
  EXPECT_EQ(fake_.writes.size(), 1u);
  EXPECT_EQ(writer.FreeSpace().size(), kBuffer - 10);
  release.set_value();
  std::span<uint8_t> space = writer.FreeSpace();
  const size_t rest = content.size() - kBuffer - 10;
  std::memcpy(space.data(), content.data() + kBuffer + 10, kBuffer - 10);
  ASSERT_EQ(writer.Advance(kBuffer - 10), 0u);
  space = writer.FreeSpace();
  std::memcpy(space.data(), content.data() + 2 * kBuffer,
              rest - (kBuffer - 10));
  ASSERT_EQ(writer.Advance(rest - (kBuffer - 10)), 0u);
  EXPECT_EQ(writer.Commit(std::nullopt), 0u);
  EXPECT_TRUE(ReadBack(path) == content);
}

TEST_F(UnbufferedFileWriterTest,
       AWriteFailingInTheMiddleLosesTheFileWithItsError) {
  // The first two writes run behind the filling, the last one in Commit.
  constexpr uint64_t kBuffer = UnbufferedFileWriter::kBufferSize;
  const std::string content(2 * kBuffer + 5000, 'q');
  for (size_t failing_write : {size_t{0}, size_t{1}, size_t{2}}) {
    SCOPED_TRACE(failing_write);
    fake_.writes.clear();
    fake_.write_error = ERROR_DISK_FULL;
    fake_.failing_write = failing_write;
    const int64_t errors_before = WriteErrorCount(ERROR_DISK_FULL);
    const kit::PathName path =
        dir_.Append(L"lost" + std::to_wstring(failing_write));
    {
      auto created = UnbufferedFileWriter::Create(
          path, static_cast<int64_t>(content.size()));
      ASSERT_TRUE(std::holds_alternative<UnbufferedFileWriter>(created));
      UnbufferedFileWriter writer =
          std::move(std::get<UnbufferedFileWriter>(created));
      // A failure behind the filling shows at the next hand-over or at the
      // commit, whichever comes first; the commit reports it either way.
      const DWORD fill_error = FillInChunks(writer, content, 100003);
      EXPECT_TRUE(fill_error == 0 || fill_error == ERROR_DISK_FULL)
          << fill_error;
      EXPECT_EQ(writer.Commit(std::nullopt),
                static_cast<DWORD>(ERROR_DISK_FULL));
      // Nothing more is written once the failure is known.
      EXPECT_EQ(fake_.writes.size(), failing_write + 1);
    }
    EXPECT_FALSE(kit::PathExists(path));
    // One error line and one sample for the failure.
    EXPECT_EQ(WriteErrorCount(ERROR_DISK_FULL), errors_before + 1);
  }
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

TEST_F(UnbufferedFileWriterTest, AnyFileSizeNeedsOnlyABufferOfAFewMegabytes) {
  // Memory no longer grows with the file: the largest size a file may claim
  // gets a buffer of kBufferSize, and an abandoned file still goes.
  const kit::PathName path = dir_.Append(L"huge.bin");
  {
    auto created = UnbufferedFileWriter::Create(path, INT64_MAX - 4096);
    ASSERT_TRUE(std::holds_alternative<UnbufferedFileWriter>(created));
    EXPECT_EQ(std::get<UnbufferedFileWriter>(created).FreeSpace().size(),
              UnbufferedFileWriter::kBufferSize);
  }
  EXPECT_FALSE(kit::PathExists(path));
}

}  // namespace
}  // namespace installer
