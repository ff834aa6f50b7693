#include "varnick/bsdiff/bsdiff_apply.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "kit/crc32.h"
#include "kit/string_conversions.h"
#include "varnick/bsdiff/bsdiff_patch.h"
#include "varnick/testing/bsdiff_writer.h"
#include "varnick/testing/memory_stream.h"
#include "varnick/testing/patch_builder.h"
#include "varnick/testing/scratch_files_test.h"

namespace varnick {
namespace {

using test_support::BsdiffPatchSpec;
using test_support::Bytes;
using test_support::MemoryStream;

const Bytes kOld = {10, 20, 30, 40, 50, 60, 70, 80};

// Triples over kOld: add 2 (20+1, 30+1 from offset 1), copy 1 extra, seek
// `seek` from offset 3.
BsdiffPatchSpec SpecWithSeek(int32_t seek) {
  BsdiffPatchSpec spec;
  spec.old_size = static_cast<uint32_t>(kOld.size());
  spec.old_checksum = ~kit::Crc32(kOld);
  spec.triples = {{0, 0, 1}, {2, 1, seek}, {1, 0, 0}};
  spec.diff = {1, 1, 5};
  spec.extra = {99};
  spec.new_size = 4;
  return spec;
}

struct Result {
  BsdiffStatus status;
  Bytes output;
};

// Header and control blocks over memory, as ApplyBsdiffPatch runs them after
// its file checks.
Result ApplyInMemory(const Bytes& patch_bytes, const Bytes& old_file = kOld,
                     size_t write_limit = SIZE_MAX) {
  MemoryStream patch(patch_bytes);
  MemoryStream output;
  output.set_write_limit(write_limit);
  BsdiffHeader header;
  BsdiffStatus status = ReadBsdiffHeader(patch, &header);
  if (status == BsdiffStatus::kApplied) {
    status = ApplyBsdiffControlBlocks(header, patch, old_file, output);
  }
  return {status, output.output()};
}

TEST(BsdiffApplyTest, AddsCopiesAndSeeks) {
  // After the second triple the cursor is at 3; seeking 4 lands on 7 (80 + 5).
  Result result = ApplyInMemory(SpecWithSeek(4).Build());
  EXPECT_EQ(result.status, BsdiffStatus::kApplied);
  EXPECT_EQ(result.output, (Bytes{21, 31, 99, 85}));
}

TEST(BsdiffApplyTest, SeekBoundsAreTheOldFile) {
  BsdiffPatchSpec to_end = SpecWithSeek(5);  // Cursor 8: the end itself.
  to_end.triples.back().add = 0;
  to_end.diff.pop_back();
  to_end.new_size = 3;
  EXPECT_EQ(ApplyInMemory(to_end.Build()).status, BsdiffStatus::kApplied);

  BsdiffPatchSpec past_end = to_end;
  past_end.triples[1].seek = 6;
  EXPECT_EQ(ApplyInMemory(past_end.Build()).status,
            BsdiffStatus::kMalformedInput);

  // Back to the very start: the last byte is 10 + 5.
  Result to_start = ApplyInMemory(SpecWithSeek(-3).Build());
  EXPECT_EQ(to_start.status, BsdiffStatus::kApplied);
  EXPECT_EQ(to_start.output.back(), 15);
  EXPECT_EQ(ApplyInMemory(SpecWithSeek(-4).Build()).status,
            BsdiffStatus::kMalformedInput);
}

TEST(BsdiffApplyTest, MalformedPatches) {
  struct Case {
    const char* name;
    Bytes patch;
    BsdiffStatus status;
  };
  auto built = [](void (*change)(BsdiffPatchSpec&)) {
    BsdiffPatchSpec spec = SpecWithSeek(4);
    change(spec);
    return spec.Build();
  };
  Bytes longer = SpecWithSeek(4).Build();
  longer.push_back(0);
  Bytes bad_magic = SpecWithSeek(4).Build();
  bad_magic[7] = '1';
  Bytes control_13 = SpecWithSeek(4).Build();
  control_13[23] =
      13;  // Control length 36 -> 13; diff and extra absorb the rest.
  control_13[27] += 23;
  const Case cases[] = {
      {"short header", Bytes(31, 0), BsdiffStatus::kFileAccessFailed},
      {"bad magic", bad_magic, BsdiffStatus::kMalformedInput},
      {"one byte too many", longer, BsdiffStatus::kMalformedInput},
      {"control length 13", control_13, BsdiffStatus::kMalformedInput},
      {"add beyond the old file", built([](BsdiffPatchSpec& s) {
         s.triples = {{9, 0, 0}};
         s.diff = Bytes(9, 0);
       }),
       BsdiffStatus::kMalformedInput},
      {"add beyond the diff block",
       built([](BsdiffPatchSpec& s) { s.diff.pop_back(); }),
       BsdiffStatus::kMalformedInput},
      {"copy beyond the extra block",
       built([](BsdiffPatchSpec& s) { s.extra.clear(); }),
       BsdiffStatus::kMalformedInput},
      {"output shorter than announced",
       built([](BsdiffPatchSpec& s) { s.new_size = 5; }),
       BsdiffStatus::kMalformedInput},
      {"output longer than announced",
       built([](BsdiffPatchSpec& s) { s.new_size = 3; }),
       BsdiffStatus::kMalformedInput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ApplyInMemory(c.patch).status, c.status);
  }
}

TEST(BsdiffApplyTest, EmptyControlBlockMakesAnEmptyFileOfSizeZeroOnly) {
  BsdiffPatchSpec spec;
  spec.old_size = static_cast<uint32_t>(kOld.size());
  Result empty = ApplyInMemory(spec.Build());
  EXPECT_EQ(empty.status, BsdiffStatus::kApplied);
  EXPECT_TRUE(empty.output.empty());
  spec.new_size = 1;
  EXPECT_EQ(ApplyInMemory(spec.Build()).status, BsdiffStatus::kMalformedInput);
}

TEST(BsdiffApplyTest, BodyShorterThanTheFileSaidIsMalformed) {
  const Bytes patch_bytes = SpecWithSeek(4).Build();
  MemoryStream patch(Bytes(patch_bytes.begin(), patch_bytes.end() - 1));
  patch.set_reported_size(patch_bytes.size());
  BsdiffHeader header;
  ASSERT_EQ(ReadBsdiffHeader(patch, &header), BsdiffStatus::kApplied);
  MemoryStream output;
  EXPECT_EQ(ApplyBsdiffControlBlocks(header, patch, kOld, output),
            BsdiffStatus::kMalformedInput);
}

TEST(BsdiffApplyTest, ShortWriteIsAWriteFailure) {
  EXPECT_EQ(ApplyInMemory(SpecWithSeek(4).Build(), kOld, 1).status,
            BsdiffStatus::kWriteFailed);
  EXPECT_EQ(ApplyInMemory(SpecWithSeek(4).Build(), kOld, 2).status,
            BsdiffStatus::kWriteFailed);
}

// The file shell, on real files in a fresh directory.
class BsdiffPatchFileTest : public test_support::ScratchFilesTest {};

TEST_F(BsdiffPatchFileTest, RebuildsTheNewFile) {
  const std::wstring old_path = Write("old", kOld);
  const std::wstring patch_path = Write("patch", SpecWithSeek(4).Build());
  Write("new", Bytes(100, 1));  // Replaced, not appended to.
  EXPECT_EQ(ApplyBsdiffPatch(old_path.c_str(), patch_path.c_str(),
                             Path("new").c_str()),
            BsdiffStatus::kApplied);
  EXPECT_EQ(Read("new"), (Bytes{21, 31, 99, 85}));
}

TEST_F(BsdiffPatchFileTest, OldFileChecksComeBeforeTheNewFileExists) {
  const std::wstring patch_path = Write("patch", SpecWithSeek(4).Build());
  EXPECT_EQ(ApplyBsdiffPatch(Path("missing").c_str(), patch_path.c_str(),
                             Path("new").c_str()),
            BsdiffStatus::kFileAccessFailed);
  EXPECT_FALSE(Exists("new"));

  Bytes longer = kOld;
  longer.push_back(0);
  EXPECT_EQ(ApplyBsdiffPatch(Write("longer", longer).c_str(),
                             patch_path.c_str(), Path("new").c_str()),
            BsdiffStatus::kMalformedInput);
  Bytes changed = kOld;
  changed[0] ^= 1;
  EXPECT_EQ(ApplyBsdiffPatch(Write("changed", changed).c_str(),
                             patch_path.c_str(), Path("new").c_str()),
            BsdiffStatus::kOldCrcMismatch);
  EXPECT_FALSE(Exists("new"));
  EXPECT_EQ(ApplyBsdiffPatch(Write("old", kOld).c_str(),
                             Path("no patch").c_str(), Path("new").c_str()),
            BsdiffStatus::kFileAccessFailed);
}

TEST_F(BsdiffPatchFileTest, CrcWithoutTheComplementIsAMismatch) {
  BsdiffPatchSpec spec = SpecWithSeek(4);
  spec.old_checksum = ~spec.old_checksum;
  EXPECT_EQ(ApplyBsdiffPatch(Write("old", kOld).c_str(),
                             Write("patch", spec.Build()).c_str(),
                             Path("new").c_str()),
            BsdiffStatus::kOldCrcMismatch);
}

TEST_F(BsdiffPatchFileTest, FailedOutputCanBeDeletedByTheCaller) {
  BsdiffPatchSpec spec = SpecWithSeek(40);
  EXPECT_EQ(ApplyBsdiffPatch(Write("old", kOld).c_str(),
                             Write("patch", spec.Build()).c_str(),
                             Path("new").c_str()),
            BsdiffStatus::kMalformedInput);
  ASSERT_TRUE(Exists("new"));
  EXPECT_EQ(Read("new"), (Bytes{21, 31, 99}));  // Partly written.
  std::error_code error;
  EXPECT_TRUE(std::filesystem::remove(dir_ / "new", error)) << error.message();
}

}  // namespace
}  // namespace varnick
