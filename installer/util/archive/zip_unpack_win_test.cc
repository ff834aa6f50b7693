#include "installer/util/archive/zip_unpack_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "installer/util/archive/testing/zip_test_writer.h"
#include "kit/string_conversions.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

using test_support::BuildZip;
using test_support::ZipTestEntry;

bool Unzip(const std::string& archive, const kit::PathName& destination) {
  MemoryArchiveSource source(reinterpret_cast<const uint8_t*>(archive.data()),
                             archive.size());
  return UnzipToDirectory(&source, destination);
}

std::string ReadUnpackedFile(const kit::PathName& path) {
  std::ifstream in(std::filesystem::path(path.value()), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ZipUnpackTest, UnpacksFilesAndDirectories) {
  kit::test_support::ScratchDir scratch;
  ASSERT_TRUE(Unzip(BuildZip({{.name = "manifest.json", .data = "{}"},
                              {.name = "empty/"},
                              {.name = "bin/tool.dll", .data = "MZ code"}}),
                    scratch.path()));
  EXPECT_EQ(scratch.Names(),
            (std::vector<std::wstring>{L"bin", L"empty", L"manifest.json"}));
  EXPECT_EQ(ReadUnpackedFile(scratch.Append(L"manifest.json")), "{}");
  EXPECT_EQ(ReadUnpackedFile(scratch.Append(L"bin\\tool.dll")), "MZ code");
  EXPECT_TRUE(kit::DirectoryExists(scratch.Append(L"empty")));
}

TEST(ZipUnpackTest, RefusesEntriesThatWouldLeaveTheDestination) {
  const char* const kHostile[] = {
      "../evil.txt",      "a/../../evil.txt",
      "..\\evil.txt",     "/rooted.txt",
      "\\rooted.txt",     "C:/drive.txt",
      "C:drive.txt",      "//server/share/x",
      "a.txt:stream",     "CON",
      "dir/nul.txt",      "trailing. ",
      "bad\xff name.txt",
  };
  for (const char* name : kHostile) {
    kit::test_support::ScratchDir scratch;
    const kit::PathName destination = scratch.Append(L"out");
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(destination, nullptr));
    EXPECT_FALSE(Unzip(BuildZip({{.name = "first.txt", .data = "1"},
                                 {.name = name, .data = "x"}}),
                       destination))
        << name;
    // Nothing appears beside the destination.
    EXPECT_EQ(scratch.Names(), std::vector<std::wstring>{L"out"}) << name;
  }
}

TEST(ZipUnpackTest, RefusesASecondEntryOfTheSameName) {
  kit::test_support::ScratchDir scratch;
  EXPECT_FALSE(Unzip(BuildZip({{.name = "a.txt", .data = "checked"},
                               {.name = "A.TXT", .data = "swapped"}}),
                     scratch.path()));
  EXPECT_EQ(ReadUnpackedFile(scratch.Append(L"a.txt")), "checked");
}

TEST(ZipUnpackTest, LeavesNoFileWhoseBytesFailTheirChecks) {
  const std::vector<ZipTestEntry> kDamaged[] = {
      {{.name = "a.txt", .data = "abc", .recorded_crc = 7}},
      {{.name = "a.txt",
        .data = std::string(100'000, 'z'),
        .recorded_size = 10}},
  };
  for (const std::vector<ZipTestEntry>& entries : kDamaged) {
    kit::test_support::ScratchDir scratch;
    EXPECT_FALSE(Unzip(BuildZip(entries), scratch.path()));
    EXPECT_TRUE(scratch.Names().empty());
  }
}

TEST(ZipUnpackTest, RefusesADamagedArchive) {
  kit::test_support::ScratchDir scratch;
  EXPECT_FALSE(Unzip("PK\x03\x04 not really", scratch.path()));
  EXPECT_TRUE(scratch.Names().empty());
}

}  // namespace
}  // namespace installer
