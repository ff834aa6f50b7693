#include "installer/util/archive/zip_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "installer/util/archive/testing/zip_test_writer.h"

namespace installer {
namespace {

using test_support::BuildZip;
using test_support::PutLittleEndian;
using test_support::ZipLayout;
using test_support::ZipTestEntry;

std::string Pattern(size_t size) {
  std::string out;
  for (size_t i = 0; out.size() < size; ++i)
    out += "line " + std::to_string(i * 7919 % 1000) + "\n";
  out.resize(size);
  return out;
}

struct ReadOutcome {
  ZipResult result = ZipResult::kOk;
  std::map<std::string, std::string> files;
  std::vector<std::string> directories;
};

// Opens the archive and reads every entry until one fails.
ReadOutcome ReadAll(const std::string& archive) {
  ReadOutcome outcome;
  MemoryArchiveSource source(reinterpret_cast<const uint8_t*>(archive.data()),
                             archive.size());
  std::unique_ptr<ZipReader> reader = ZipReader::Open(&source, &outcome.result);
  if (!reader) return outcome;
  for (const ZipEntry& entry : reader->entries()) {
    if (entry.is_directory) {
      outcome.directories.push_back(entry.name);
      continue;
    }
    std::string& data = outcome.files[entry.name];
    outcome.result =
        reader->ReadEntry(entry, [&](std::span<const uint8_t> bytes) {
          data.append(bytes.begin(), bytes.end());
          return true;
        });
    if (outcome.result != ZipResult::kOk) return outcome;
  }
  return outcome;
}

TEST(ZipReaderTest, ReadsStoredAndDeflatedEntriesAndDirectories) {
  const std::string big = Pattern(300'000);
  const std::string archive = BuildZip({
      {.name = "readme.txt", .data = "hello", .deflate = false},
      {.name = "bin/"},
      {.name = "bin/data.bin", .data = big},
      {.name = "empty.txt", .data = ""},
  });
  const ReadOutcome outcome = ReadAll(archive);
  ASSERT_EQ(outcome.result, ZipResult::kOk);
  EXPECT_EQ(outcome.directories, std::vector<std::string>{"bin/"});
  EXPECT_EQ(
      outcome.files,
      (std::map<std::string, std::string>{
          {"readme.txt", "hello"}, {"bin/data.bin", big}, {"empty.txt", ""}}));
}

TEST(ZipReaderTest, FindsTheArchiveBehindAHeaderAndBeforeAComment) {
  // The comment holds an end-record signature that must not be taken for the
  // record itself.
  const std::string comment = std::string("PK\x05\x06", 4) + "not a record";
  const std::string archive =
      std::string("Cr24 a signed header of some length") +
      BuildZip({{.name = "manifest.json", .data = "{}"}}, comment);
  const ReadOutcome outcome = ReadAll(archive);
  ASSERT_EQ(outcome.result, ZipResult::kOk);
  EXPECT_EQ(outcome.files.at("manifest.json"), "{}");
}

TEST(ZipReaderTest, GivesEachEntryItsRelativePath) {
  const std::string archive = BuildZip({
      {.name = "a/b/c.txt", .data = "x"},
      {.name = "d/"},
      {.name = "caf\xc3\xa9.txt", .data = "y"},
      {.name = "bad\xff.txt", .data = "z"},
  });
  MemoryArchiveSource source(reinterpret_cast<const uint8_t*>(archive.data()),
                             archive.size());
  ZipResult result;
  std::unique_ptr<ZipReader> reader = ZipReader::Open(&source, &result);
  ASSERT_TRUE(reader);
  std::vector<std::wstring> paths;
  for (const ZipEntry& entry : reader->entries())
    paths.push_back(entry.path.value());
  EXPECT_EQ(paths, (std::vector<std::wstring>{L"a\\b\\c.txt", L"d",
                                              L"caf\u00e9.txt", L""}));
}

// One entry of `size` zero bytes, deflated to a few hundred bytes.
std::vector<ZipTestEntry> Zeros(size_t size) {
  return {{.name = "zeros.bin", .data = std::string(size, '\0')}};
}

struct DamageCase {
  const char* name;
  std::vector<ZipTestEntry> entries;
  std::function<void(std::string*, const ZipLayout&)> damage;
  ZipResult expected;
};

TEST(ZipReaderTest, RefusesDamagedAndUnsupportedArchives) {
  const auto keep = [](std::string*, const ZipLayout&) {};
  const std::vector<ZipTestEntry> two = {{.name = "a.txt", .data = "aaaa"},
                                         {.name = "b.txt", .data = "bbbb"}};
  const std::vector<DamageCase> cases = {
      {"wrong crc",
       {{.name = "a", .data = "abc", .recorded_crc = 1}},
       keep,
       ZipResult::kCrcMismatch},
      {"stored wrong crc",
       {{.name = "a", .data = "abc", .deflate = false, .recorded_crc = 1}},
       keep,
       ZipResult::kCrcMismatch},
      {"deflated longer than recorded (a bomb)",
       {{.name = "a",
         .data = std::string(1 << 20, '\0'),
         .recorded_size = 1000}},
       keep,
       ZipResult::kSizeMismatch},
      {"deflated shorter than recorded",
       {{.name = "a", .data = "abc", .recorded_size = 4}},
       keep,
       ZipResult::kSizeMismatch},
      {"stored sizes differ",
       {{.name = "a", .data = "abc", .deflate = false, .recorded_size = 4}},
       keep,
       ZipResult::kMalformed},
      {"encrypted",
       {{.name = "a", .data = "abc", .flags = 1}},
       keep,
       ZipResult::kUnsupported},
      {"strongly encrypted",
       {{.name = "a", .data = "abc", .flags = 0x41}},
       keep,
       ZipResult::kUnsupported},
      {"bzip2 method",
       {{.name = "a", .data = "abc", .recorded_method = 12}},
       keep,
       ZipResult::kUnsupported},
      {"zip64 entry count", two,
       [](std::string* z, const ZipLayout& l) {
         PutLittleEndian(z, l.end_record + 8, 0xFFFF, 2);
         PutLittleEndian(z, l.end_record + 10, 0xFFFF, 2);
       },
       ZipResult::kUnsupported},
      {"zip64 entry size", two,
       [](std::string* z, const ZipLayout& l) {
         PutLittleEndian(z, l.central_entries[1] + 24, 0xFFFFFFFF, 4);
       },
       ZipResult::kUnsupported},
      {"zip64 locator", two,
       [](std::string* z, const ZipLayout& l) {
         std::string locator(20, '\0');
         PutLittleEndian(&locator, 0, 0x07064b50, 4);
         z->insert(l.end_record, locator);
       },
       ZipResult::kUnsupported},
      {"second disk", two,
       [](std::string* z, const ZipLayout& l) {
         PutLittleEndian(z, l.end_record + 4, 1, 2);
       },
       ZipResult::kUnsupported},
      {"local name differs",
       {{.name = "a.txt", .data = "x", .local_name = "b.txt"}},
       keep,
       ZipResult::kMalformed},
      {"local method differs", two,
       [](std::string* z, const ZipLayout& l) {
         PutLittleEndian(z, l.local_headers[1] + 8, 0, 2);
       },
       ZipResult::kMalformed},
      {"entries share their bytes",
       {{.name = "a.txt", .data = "aaaa"}, {.name = "a.txt", .data = "aaaa"}},
       [](std::string* z, const ZipLayout& l) {
         PutLittleEndian(z, l.central_entries[1] + 42, 0, 4);
       },
       ZipResult::kMalformed},
      {"local header past the directory", two,
       [](std::string* z, const ZipLayout& l) {
         PutLittleEndian(z, l.central_entries[1] + 42, 0x00FFFFFF, 4);
       },
       ZipResult::kMalformed},
      {"directory offset past its start", two,
       [](std::string* z, const ZipLayout& l) {
         PutLittleEndian(z, l.end_record + 16, 0x7FFFFFFF, 4);
       },
       ZipResult::kMalformed},
      {"fewer entries than recorded", two,
       [](std::string* z, const ZipLayout& l) {
         PutLittleEndian(z, l.end_record + 8, 3, 2);
         PutLittleEndian(z, l.end_record + 10, 3, 2);
       },
       ZipResult::kMalformed},
      {"truncated", two,
       [](std::string* z, const ZipLayout&) { z->pop_back(); },
       ZipResult::kMalformed},
      {"broken deflate data",
       {{.name = "a", .data = Pattern(5000)}},
       [](std::string* z, const ZipLayout& l) {
         const size_t data = l.local_headers[0] + 30 + 1;
         for (size_t i = data; i < data + 16; ++i) (*z)[i] = '\xFF';
       },
       ZipResult::kMalformed},
      {"deflate data cut short", Zeros(100'000),
       [](std::string* z, const ZipLayout& l) {
         // The recorded compressed size shrinks; the bytes stay in place.
         PutLittleEndian(z, l.local_headers[0] + 18, 10, 4);
         PutLittleEndian(z, l.central_entries[0] + 20, 10, 4);
       },
       ZipResult::kMalformed},
      {"directory with a size",
       {{.name = "d/", .recorded_size = 5}},
       keep,
       ZipResult::kMalformed},
      {"not an archive",
       {},
       [](std::string* z, const ZipLayout&) { *z = "just some text"; },
       ZipResult::kMalformed},
  };
  for (const DamageCase& c : cases) {
    ZipLayout layout;
    std::string archive = BuildZip(c.entries, "", &layout);
    c.damage(&archive, layout);
    EXPECT_EQ(ReadAll(archive).result, c.expected) << c.name;
  }
}

TEST(ZipReaderTest, NeverHandsOutMoreThanTheRecordedSize) {
  std::vector<ZipTestEntry> bomb = Zeros(8 << 20);
  bomb[0].recorded_size = 4096;
  const std::string archive = BuildZip(bomb);
  MemoryArchiveSource source(reinterpret_cast<const uint8_t*>(archive.data()),
                             archive.size());
  ZipResult result;
  std::unique_ptr<ZipReader> reader = ZipReader::Open(&source, &result);
  ASSERT_TRUE(reader);
  size_t handed_out = 0;
  EXPECT_EQ(reader->ReadEntry(reader->entries()[0],
                              [&](std::span<const uint8_t> bytes) {
                                handed_out += bytes.size();
                                return true;
                              }),
            ZipResult::kSizeMismatch);
  EXPECT_LE(handed_out, 4096u);
}

TEST(ZipReaderTest, StopsWhenTheSinkRefuses) {
  const std::string archive = BuildZip({{.name = "a", .data = Pattern(1000)}});
  MemoryArchiveSource source(reinterpret_cast<const uint8_t*>(archive.data()),
                             archive.size());
  ZipResult result;
  std::unique_ptr<ZipReader> reader = ZipReader::Open(&source, &result);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->ReadEntry(reader->entries()[0],
                              [](std::span<const uint8_t>) { return false; }),
            ZipResult::kStopped);
}

}  // namespace
}  // namespace installer
