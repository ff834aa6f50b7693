#include "installer/util/archive/seven_zip_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit/string_conversions.h"

namespace installer {
namespace {

const std::string kFixtures = std::string(KESTRAV_BINARY_DIR) +
                              "/installer/util/archive/archive_fixtures/";

std::vector<uint8_t> ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Keeps every entry in memory, handing it out `piece` bytes at a time, and
// records what the reader reported.
class RecordingDelegate : public SevenZipDelegate {
 public:
  void OnOpenError(SevenZipResult result) override { open_error = result; }
  bool OnEntry(const SevenZipEntry& entry) override {
    current_ = &files[kit::WideToUTF8(entry.path)];
    current_->assign(entry.size, 0xCD);
    filled_ = 0;
    return true;
  }
  std::span<uint8_t> EntrySpace() override {
    std::span<uint8_t> rest = std::span<uint8_t>(*current_).subspan(filled_);
    return rest.first(std::min(rest.size(), piece));
  }
  bool OnEntryBytes(size_t n) override {
    EXPECT_LE(n, std::min(current_->size() - filled_, piece));
    filled_ += n;
    return true;
  }
  bool OnDirectory(const std::wstring& path) override {
    directories.push_back(kit::WideToUTF8(path));
    return true;
  }
  bool OnEntryDone(SevenZipResult result, const SevenZipEntry& entry) override {
    results.push_back(result);
    if (result != SevenZipResult::kSuccess)
      failed_entry = kit::WideToUTF8(entry.path);
    return result == SevenZipResult::kSuccess;
  }

  std::optional<SevenZipResult> open_error;
  std::map<std::string, std::vector<uint8_t>> files;
  std::vector<std::string> directories;
  std::vector<SevenZipResult> results;
  std::string failed_entry;
  size_t piece = SIZE_MAX;

 private:
  std::vector<uint8_t>* current_ = nullptr;
  size_t filled_ = 0;
};

// Reads a fixture from memory, handing each entry out `piece` bytes at a time;
// returns the delegate's record.
RecordingDelegate Extract(const std::string& name, size_t piece = SIZE_MAX) {
  const std::vector<uint8_t> archive = ReadHostFile(kFixtures + name);
  EXPECT_FALSE(archive.empty()) << name;
  MemoryArchiveSource source(archive.data(), archive.size());
  RecordingDelegate delegate;
  delegate.piece = piece;
  if (auto reader = SevenZipReader::Create(&source, &delegate))
    reader->Extract();
  return delegate;
}

std::string Normalized(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

TEST(SevenZipReaderTest, EveryMethodUnpacksByteIdentically) {
  const char* kContent[] = {"readme.txt", "bin/code.bin", "bin/random.bin",
                            "empty.txt", "nested/deeper/leaf.txt"};
  for (const char* archive :
       {"lzma2.7z", "lzma2_nonsolid.7z", "lzma.7z", "bcj_lzma.7z", "bcj2.7z",
        "arm64_lzma2.7z", "delta_lzma2.7z", "ppmd.7z", "copy.7z"}) {
    SCOPED_TRACE(archive);
    RecordingDelegate delegate = Extract(archive);
    ASSERT_FALSE(delegate.open_error.has_value());
    EXPECT_EQ(delegate.failed_entry, "");
    std::map<std::string, std::vector<uint8_t>> files;
    for (auto& [path, data] : delegate.files) files[Normalized(path)] = data;
    ASSERT_EQ(files.size(), std::size(kContent));
    for (const char* name : kContent) {
      EXPECT_EQ(files[name], ReadHostFile(kFixtures + "content/" + name))
          << name;
    }
    std::vector<std::string> directories;
    for (const std::string& d : delegate.directories)
      directories.push_back(Normalized(d));
    EXPECT_EQ(directories, (std::vector<std::string>{
                               "bin", "emptydir", "nested", "nested/deeper"}));
  }
}

TEST(SevenZipReaderTest, EntriesDecodePieceByPieceIntoTheSameBytes) {
  // Tiny pieces, pieces that end inside a coder's output blocks, and pieces
  // larger than most files.
  for (size_t piece : {size_t{61}, size_t{4093}, size_t{65536}}) {
    for (const char* archive : {"lzma2.7z", "bcj2.7z", "ppmd.7z", "copy.7z"}) {
      SCOPED_TRACE(std::string(archive) + " in pieces of " +
                   std::to_string(piece));
      RecordingDelegate delegate = Extract(archive, piece);
      EXPECT_EQ(delegate.failed_entry, "");
      for (auto& [path, data] : delegate.files) {
        EXPECT_EQ(data, ReadHostFile(kFixtures + "content/" + Normalized(path)))
            << path;
      }
    }
  }
  // The checksum covers every piece.
  RecordingDelegate bad = Extract("bad_crc.7z", 4093);
  ASSERT_FALSE(bad.results.empty());
  EXPECT_EQ(bad.results.back(), SevenZipResult::kCrcMismatch);
}

TEST(SevenZipReaderTest, DamagedArchivesReportTheirResult) {
  struct Case {
    const char* archive;
    std::optional<SevenZipResult> open_error;
    SevenZipResult entry_result;
  } cases[] = {
      {"bad_crc.7z", std::nullopt, SevenZipResult::kCrcMismatch},
      {"bzip2.7z", std::nullopt, SevenZipResult::kUnsupported},
      {"truncated.7z", SevenZipResult::kMalformed, SevenZipResult::kSuccess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    RecordingDelegate delegate = Extract(c.archive);
    EXPECT_EQ(delegate.open_error, c.open_error);
    if (!c.open_error) {
      ASSERT_FALSE(delegate.results.empty());
      EXPECT_EQ(delegate.results.back(), c.entry_result);
      // Extraction stops at the failing entry.
      EXPECT_EQ(std::count(delegate.results.begin(), delegate.results.end(),
                           c.entry_result),
                1);
    }
  }
  RecordingDelegate corrupt = Extract("corrupt_data.7z");
  ASSERT_FALSE(corrupt.results.empty());
  EXPECT_NE(corrupt.results.back(), SevenZipResult::kSuccess);
}

TEST(SevenZipReaderTest, EmptyAndGarbageInputFailAtOpen) {
  RecordingDelegate delegate;
  MemoryArchiveSource empty(nullptr, 0);
  EXPECT_EQ(SevenZipReader::Create(&empty, &delegate), nullptr);
  EXPECT_EQ(delegate.open_error, SevenZipResult::kMalformed);
  const uint8_t garbage[64] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C, 0, 4};
  MemoryArchiveSource source(garbage, sizeof(garbage));
  delegate.open_error.reset();
  EXPECT_EQ(SevenZipReader::Create(&source, &delegate), nullptr);
  EXPECT_TRUE(delegate.open_error.has_value());
}

TEST(SevenZipReaderTest, AllocationLimitTurnsIntoOutOfMemory) {
  std::vector<uint8_t> archive = ReadHostFile(kFixtures + "lzma2.7z");
  MemoryArchiveSource source(archive.data(), archive.size());
  RecordingDelegate delegate;
  // Enough for the headers, too little for the decoder's dictionary.
  auto reader = SevenZipReader::Create(&source, &delegate, 64 * 1024);
  ASSERT_NE(reader, nullptr);
  reader->Extract();
  ASSERT_FALSE(delegate.results.empty());
  EXPECT_EQ(delegate.results.back(), SevenZipResult::kOutOfMemory);
}

TEST(SevenZipReaderTest, AStopFromTheDelegateEndsTheWalk) {
  class StopAtFirstFile : public RecordingDelegate {
    bool OnEntry(const SevenZipEntry&) override {
      ++entries;
      return false;
    }

   public:
    int entries = 0;
  } delegate;
  std::vector<uint8_t> archive = ReadHostFile(kFixtures + "lzma2.7z");
  MemoryArchiveSource source(archive.data(), archive.size());
  SevenZipReader::Create(&source, &delegate)->Extract();
  EXPECT_EQ(delegate.entries, 1);
  EXPECT_TRUE(delegate.results.empty());
}

TEST(SevenZipReaderTest, AStopInsideAnEntryEndsTheWalkWithoutItsEnd) {
  // As when the disk fails under a file: the first non-empty file's second
  // piece is refused.
  class StopInsideFirstFile : public RecordingDelegate {
    bool OnEntryBytes(size_t n) override {
      RecordingDelegate::OnEntryBytes(n);
      return ++pieces < 2;
    }

   public:
    int pieces = 0;
  } delegate;
  delegate.piece = 1;
  std::vector<uint8_t> archive = ReadHostFile(kFixtures + "lzma2.7z");
  MemoryArchiveSource source(archive.data(), archive.size());
  SevenZipReader::Create(&source, &delegate)->Extract();
  EXPECT_EQ(delegate.pieces, 2);
  // At most the empty file before it ended; the stopped one did not.
  EXPECT_LE(delegate.results.size(), 1u);
  for (SevenZipResult result : delegate.results)
    EXPECT_EQ(result, SevenZipResult::kSuccess);
}

}  // namespace
}  // namespace installer
