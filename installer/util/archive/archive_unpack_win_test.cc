#include "installer/util/archive/archive_unpack_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "installer/util/archive/archive_unpack_delegate_win.h"
#include "installer/util/archive/unbuffered_file_writer_win.h"
#include "kit/string_conversions.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/directory_walker.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"

namespace installer {
namespace {

const kit::PathName kFixtures =
    kit::PathName(kit::UTF8ToWide(KESTRAV_BINARY_DIR))
        .Append(L"installer\\util\\archive\\archive_fixtures");
const wchar_t* const kContentFiles[] = {L"readme.txt", L"bin\\code.bin",
                                        L"bin\\random.bin", L"empty.txt",
                                        L"nested\\deeper\\leaf.txt"};

std::string ReadFile(const kit::PathName& path) {
  kit::OpenedFile file(path,
                       kit::OpenedFile::FLAG_OPEN | kit::OpenedFile::FLAG_READ);
  EXPECT_TRUE(file.IsValid()) << kit::WideToUTF8(path.value());
  std::string data(static_cast<size_t>(std::max<int64_t>(file.GetLength(), 0)),
                   '\0');
  if (!data.empty()) {
    EXPECT_EQ(file.Read(0, data.data(), static_cast<int>(data.size())),
              static_cast<int>(data.size()));
  }
  return data;
}

class ArchiveUnpackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dest_ = root_.Append(L"dest");
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(dest_, nullptr));
  }

  // Every file below the destination must be a whole, correct copy of its
  // original: a failed unpack may stop early but never leaves a partial or
  // wrong file.
  void ExpectOnlyWholeFiles() {
    kit::DirectoryWalker walker(dest_, true, kit::DirectoryWalker::FILES);
    for (kit::PathName file = walker.Next(); !file.empty();
         file = walker.Next()) {
      const std::wstring relative =
          file.value().substr(dest_.value().size() + 1);
      EXPECT_EQ(ReadFile(file),
                ReadFile(kFixtures.Append(L"content").Append(relative)))
          << kit::WideToUTF8(relative);
    }
  }

  kit::test_support::ScratchDir scratch_;
  const kit::PathName root_ = scratch_.path();
  kit::PathName dest_;
};

TEST_F(ArchiveUnpackTest, EveryMethodUnpacksByteIdentically) {
  for (const wchar_t* archive : {L"lzma2.7z", L"lzma2_nonsolid.7z", L"lzma.7z",
                                 L"bcj_lzma.7z", L"bcj2.7z", L"arm64_lzma2.7z",
                                 L"delta_lzma2.7z", L"ppmd.7z", L"copy.7z"}) {
    SCOPED_TRACE(kit::WideToUTF8(archive));
    kit::PathName output_file;
    EXPECT_EQ(UnPackArchive(kFixtures.Append(archive), dest_, &output_file),
              UnpackSucceeded);
    for (const wchar_t* name : kContentFiles) {
      EXPECT_EQ(ReadFile(dest_.Append(name)),
                ReadFile(kFixtures.Append(L"content").Append(name)));
    }
    EXPECT_TRUE(kit::DirectoryExists(dest_.Append(L"emptydir")));
    // The last file entry of the archive, not a directory.
    EXPECT_EQ(output_file, dest_.Append(L"readme.txt"));
    ASSERT_TRUE(kit::RemoveTree(dest_));
  }
}

TEST_F(ArchiveUnpackTest, FromMemoryAndStoredTimes) {
  const std::string archive = ReadFile(kFixtures.Append(L"lzma2.7z"));
  EXPECT_EQ(
      UnPackArchiveFromMemory(reinterpret_cast<const uint8_t*>(archive.data()),
                              archive.size(), dest_, nullptr),
      UnpackSucceeded);
  for (const wchar_t* name : kContentFiles) {
    EXPECT_EQ(ReadFile(dest_.Append(name)),
              ReadFile(kFixtures.Append(L"content").Append(name)));
  }
  kit::FileInfo original, unpacked;
  ASSERT_TRUE(
      kit::GetFileInfo(kFixtures.Append(L"content\\readme.txt"), &original));
  ASSERT_TRUE(kit::GetFileInfo(dest_.Append(L"readme.txt"), &unpacked));
  EXPECT_EQ(unpacked.last_modified / 1000000, original.last_modified / 1000000);
  EXPECT_EQ(UnPackArchiveFromMemory(nullptr, 0, dest_, nullptr),
            UnpackArchiveNotFound);
}

// A source that stops reading at a byte, as a failing device would.
class FailingSource : public MemoryArchiveSource {
 public:
  FailingSource(const std::string& bytes, uint64_t fail_from)
      : MemoryArchiveSource(reinterpret_cast<const uint8_t*>(bytes.data()),
                            bytes.size()),
        fail_from_(fail_from) {}
  bool ReadAt(uint64_t offset, uint8_t* data, size_t size,
              size_t* read) override {
    if (offset + size > fail_from_) return false;
    return MemoryArchiveSource::ReadAt(offset, data, size, read);
  }

 private:
  uint64_t fail_from_;
};

TEST_F(ArchiveUnpackTest, FromASourceAndItsReadErrors) {
  const std::string archive = ReadFile(kFixtures.Append(L"lzma2.7z"));
  FailingSource whole(archive, archive.size());
  kit::PathName output_file;
  EXPECT_EQ(UnPackArchiveFromSource(&whole, dest_, &output_file),
            UnpackSucceeded);
  EXPECT_EQ(output_file, dest_.Append(L"readme.txt"));
  ASSERT_TRUE(kit::RemoveTree(dest_));
  for (uint64_t fail_from : {uint64_t{0}, uint64_t{100}, archive.size() - 1}) {
    SCOPED_TRACE(fail_from);
    FailingSource failing(archive, fail_from);
    EXPECT_NE(UnPackArchiveFromSource(&failing, dest_, nullptr),
              UnpackSucceeded);
    ExpectOnlyWholeFiles();
  }
}

TEST_F(ArchiveUnpackTest, DamagedArchivesGiveTheirStatusAndLeaveNoPartialFile) {
  struct Case {
    const wchar_t* archive;
    UnPackStatus status;
  } cases[] = {
      {L"bad_crc.7z", UnpackExtractFailed},
      {L"corrupt_data.7z", UnpackExtractFailed},
      {L"truncated.7z", UnpackArchiveUnreadable},
      {L"bzip2.7z", UnpackExtractFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kit::WideToUTF8(c.archive));
    EXPECT_EQ(UnPackArchive(kFixtures.Append(c.archive), dest_, nullptr),
              c.status);
    ExpectOnlyWholeFiles();
    ASSERT_TRUE(kit::RemoveTree(dest_));
  }
}

TEST_F(ArchiveUnpackTest, ParentReferenceIsRefusedAndNothingLeaves) {
  EXPECT_EQ(UnPackArchive(kFixtures.Append(L"dotdot.7z"), dest_, nullptr),
            UnpackOutputFailed);
  EXPECT_FALSE(kit::PathExists(root_.Append(L"evil.txt")));
  EXPECT_FALSE(kit::PathExists(
      dest_.Append(L"first.txt")));  // It comes after the refusal.
}

// Each archive holds files whose text is their name, in name order; one entry
// in the middle stops the unpack.
TEST_F(ArchiveUnpackTest, EntriesBeforeAStoppingOneStayAndNoLaterOneComes) {
  struct Case {
    const wchar_t* archive;
    UnPackStatus status;
    std::vector<std::wstring> unpacked;
  } cases[] = {
      // a.txt, b.txt, "c." (which Windows would write as "c"), d.txt.
      {L"refused_midway.7z", UnpackOutputFailed, {L"a.txt", L"b.txt"}},
      // a.txt, an entry without a name, then one more.
      {L"unnamed.7z", UnpackNoEntryName, {L"a.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kit::WideToUTF8(c.archive));
    EXPECT_EQ(UnPackArchive(kFixtures.Append(c.archive), dest_, nullptr),
              c.status);
    std::vector<std::wstring> unpacked;
    kit::DirectoryWalker walker(
        dest_, true,
        kit::DirectoryWalker::FILES | kit::DirectoryWalker::DIRECTORIES);
    for (kit::PathName path = walker.Next(); !path.empty();
         path = walker.Next()) {
      unpacked.push_back(path.BaseName().value());
      EXPECT_EQ(ReadFile(path), kit::WideToUTF8(unpacked.back()) + "\n");
    }
    std::sort(unpacked.begin(), unpacked.end());
    EXPECT_EQ(unpacked, c.unpacked);
    ASSERT_TRUE(kit::RemoveTree(dest_));
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(dest_, nullptr));
  }
}

TEST_F(ArchiveUnpackTest, ArchiveFileProblems) {
  EXPECT_EQ(UnPackArchive(root_.Append(L"missing.7z"), dest_, nullptr),
            UnpackArchiveNotFound);
  const kit::PathName locked = root_.Append(L"locked.7z");
  kit::OpenedFile holder(locked, kit::OpenedFile::FLAG_CREATE |
                                     kit::OpenedFile::FLAG_WRITE |
                                     kit::OpenedFile::FLAG_EXCLUSIVE_READ |
                                     kit::OpenedFile::FLAG_EXCLUSIVE_WRITE);
  ASSERT_TRUE(holder.IsValid());
  EXPECT_EQ(UnPackArchive(locked, dest_, nullptr), UnpackArchiveOpenFailed);
}

TEST_F(ArchiveUnpackTest, OccupiedOutputsFail) {
  // The first file entry's output already exists: files are created new.
  ASSERT_TRUE(kit::OpenedFile(
                  dest_.Append(L"empty.txt"),
                  kit::OpenedFile::FLAG_CREATE | kit::OpenedFile::FLAG_WRITE)
                  .IsValid());
  EXPECT_EQ(UnPackArchive(kFixtures.Append(L"lzma2.7z"), dest_, nullptr),
            UnpackOutputFailed);
  ASSERT_TRUE(kit::RemoveTree(dest_));
  // A directory entry whose path is a file.
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(dest_, nullptr));
  ASSERT_TRUE(kit::OpenedFile(
                  dest_.Append(L"bin"),
                  kit::OpenedFile::FLAG_CREATE | kit::OpenedFile::FLAG_WRITE)
                  .IsValid());
  EXPECT_EQ(UnPackArchive(kFixtures.Append(L"lzma2.7z"), dest_, nullptr),
            UnpackOutputFailed);
}

// Fails every write from the `first_failing`th on with one Win32 error, as a
// full disk or a failing device would, and counts the writes.
class FailingWrites : public UnbufferedFileSystem {
 public:
  explicit FailingWrites(DWORD error, int first_failing = 0)
      : error_(error), first_failing_(first_failing) {}
  DriveSectorInfo QuerySectorInfo(const kit::PathName&) override {
    return {true, true, 512};
  }
  int Write(kit::OpenedFile& file, int64_t offset, const char* data,
            int size) override {
    if (writes_++ < first_failing_) return file.Write(offset, data, size);
    ::SetLastError(error_);
    return -1;
  }
  bool SetDeleteOnClose(kit::OpenedFile& file, bool on) override {
    return file.DeleteOnClose(on);
  }

  int writes() const { return writes_; }

 private:
  DWORD error_;
  int first_failing_;
  int writes_ = 0;  // The writer's calls come one at a time.
};

// The one file of large.7z: 8-byte records that each differ.
std::string LargeFileContent() {
  std::string content;
  content.reserve(9'800'128);
  for (uint32_t i = 0; content.size() < 9'800'123; ++i) {
    const uint32_t fields[] = {i * 3, i % 97, i % 7};
    for (int b = 0; b < 4; ++b)
      content.push_back(static_cast<char>(fields[0] >> (8 * b)));
    for (int f = 1; f < 3; ++f) {
      content.push_back(static_cast<char>(fields[f]));
      content.push_back(static_cast<char>(fields[f] >> 8));
    }
  }
  content.resize(9'800'123);
  return content;
}

TEST_F(ArchiveUnpackTest, WindowsErrorsMapToDiskFullAndDeviceError) {
  for (auto [error, status] :
       {std::pair{DWORD{ERROR_DISK_FULL}, UnpackDiskFull},
        std::pair{DWORD{ERROR_IO_DEVICE}, UnpackIoDeviceError},
        std::pair{DWORD{ERROR_ACCESS_DENIED}, UnpackExtractFailed}}) {
    FailingWrites failing(error);
    {
      ScopedUnbufferedFileSystemOverride failing_writes(&failing);
      EXPECT_EQ(UnPackArchive(kFixtures.Append(L"lzma2.7z"), dest_, nullptr),
                status);
    }
    ExpectOnlyWholeFiles();
    ASSERT_TRUE(kit::RemoveTree(dest_));
  }
}

TEST_F(ArchiveUnpackTest, AFileLargerThanTheWriteBufferUnpacksByteIdentically) {
  ASSERT_GT(uint64_t{9'800'123}, 2 * UnbufferedFileWriter::kBufferSize);
  kit::PathName output_file;
  EXPECT_EQ(UnPackArchive(kFixtures.Append(L"large.7z"), dest_, &output_file),
            UnpackSucceeded);
  EXPECT_EQ(output_file, dest_.Append(L"large.bin"));
  EXPECT_TRUE(ReadFile(dest_.Append(L"large.bin")) == LargeFileContent());
}

TEST_F(ArchiveUnpackTest, AWriteFailingInTheMiddleOfAFileLeavesNoFile) {
  // The file takes three writes: two full buffers behind the decoding and
  // the rest at its commit. Failing any of them loses the file and stops.
  for (int first_failing : {0, 1, 2}) {
    for (auto [error, status] :
         {std::pair{DWORD{ERROR_DISK_FULL}, UnpackDiskFull},
          std::pair{DWORD{ERROR_ACCESS_DENIED}, UnpackExtractFailed}}) {
      SCOPED_TRACE(::testing::Message()
                   << "write " << first_failing << " fails with " << error);
      FailingWrites failing(error, first_failing);
      {
        ScopedUnbufferedFileSystemOverride failing_writes(&failing);
        EXPECT_EQ(UnPackArchive(kFixtures.Append(L"large.7z"), dest_, nullptr),
                  status);
      }
      EXPECT_EQ(failing.writes(), first_failing + 1);
      EXPECT_FALSE(kit::PathExists(dest_.Append(L"large.bin")));
      ASSERT_TRUE(kit::RemoveTree(dest_));
    }
  }
}

TEST_F(ArchiveUnpackTest, DelegateRefusesUnsafeNamesAndImpossibleSizes) {
  for (const wchar_t* name :
       {L"..\\x", L"C:\\x", L"\\x", L"\\\\server\\share\\x", L"a:stream",
        L"CON", L"sub\\nul.txt", L"file.", L"dir.\\f", L"file "}) {
    ArchiveUnpackDelegate delegate(dest_, nullptr);
    SevenZipEntry entry{name, 4, std::nullopt, false};
    EXPECT_FALSE(delegate.OnEntry(entry)) << kit::WideToUTF8(name);
    EXPECT_EQ(delegate.status(), UnpackOutputFailed);
    ArchiveUnpackDelegate directories(dest_, nullptr);
    EXPECT_FALSE(directories.OnDirectory(name));
    EXPECT_EQ(directories.status(), UnpackOutputFailed);
  }
  ArchiveUnpackDelegate delegate(dest_, nullptr);
  SevenZipEntry huge{L"huge.bin", uint64_t{1} << 63, std::nullopt, false};
  EXPECT_FALSE(delegate.OnEntry(huge));
  EXPECT_EQ(delegate.status(), UnpackExtractFailed);
  EXPECT_FALSE(kit::PathExists(dest_.Append(L"huge.bin")));
  // Nothing was created for any of them.
  kit::DirectoryWalker walker(
      root_, true,
      kit::DirectoryWalker::FILES | kit::DirectoryWalker::DIRECTORIES);
  EXPECT_EQ(walker.Next(), dest_);
  EXPECT_TRUE(walker.Next().empty());
}

TEST_F(ArchiveUnpackTest, ReaderResultsMapToStatuses) {
  // Every failing result of an entry, and the Win32 error each keeps.
  struct Case {
    SevenZipResult result;
    UnPackStatus status;
  } entry_cases[] = {
      {SevenZipResult::kInPageError, UnpackExtractFailed},
      {SevenZipResult::kOutOfMemory, UnpackOutOfMemory},
      {SevenZipResult::kCrcMismatch, UnpackExtractFailed},
      {SevenZipResult::kScratchMapFailed, UnpackExtractFailed},
      {SevenZipResult::kMalformed, UnpackExtractFailed},
      {SevenZipResult::kReadError, UnpackIoDeviceError},
      {SevenZipResult::kDiskFull, UnpackDiskFull},
      {SevenZipResult::kNoEntryName, UnpackNoEntryName},
      {SevenZipResult::kUnsupported, UnpackExtractFailed},
      {SevenZipResult::kUnsupportedDetail, UnpackExtractFailed},
  };
  for (const Case& c : entry_cases) {
    ArchiveUnpackDelegate delegate(dest_, nullptr);
    ::SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_FALSE(delegate.OnEntryDone(c.result, SevenZipEntry{}));
    EXPECT_EQ(delegate.status(), c.status) << static_cast<int>(c.result);
    EXPECT_EQ(delegate.last_error(), DWORD{ERROR_ACCESS_DENIED})
        << static_cast<int>(c.result);
  }
  // At open, only an unreadable archive keeps the Win32 error.
  Case open_cases[] = {
      {SevenZipResult::kOutOfMemory, UnpackOutOfMemory},
      {SevenZipResult::kCrcMismatch, UnpackArchiveUnreadable},
      {SevenZipResult::kMalformed, UnpackArchiveUnreadable},
      {SevenZipResult::kReadError, UnpackIoDeviceError},
      {SevenZipResult::kUnsupported, UnpackArchiveUnreadable},
      {SevenZipResult::kUnsupportedDetail, UnpackArchiveUnreadable},
  };
  for (const Case& c : open_cases) {
    ArchiveUnpackDelegate open(dest_, nullptr);
    ::SetLastError(ERROR_ACCESS_DENIED);
    open.OnOpenError(c.result);
    EXPECT_EQ(open.status(), c.status) << static_cast<int>(c.result);
    EXPECT_EQ(open.last_error().has_value(),
              c.status == UnpackArchiveUnreadable)
        << static_cast<int>(c.result);
  }
}

}  // namespace
}  // namespace installer
