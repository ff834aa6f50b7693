// Patches made by the test-side differ and writers rebuild their new files byte
// for byte.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "varnick/bsdiff/bsdiff_apply.h"
#include "varnick/element_apply.h"
#include "varnick/patch_reader.h"
#include "varnick/testing/bsdiff_writer.h"
#include "varnick/testing/greedy_differ.h"
#include "varnick/testing/memory_stream.h"
#include "varnick/testing/patch_builder.h"
#include "varnick/testing/testdata_file.h"

namespace varnick {
namespace {

using test_support::Bytes;
using test_support::ReadTestData;

Bytes RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

// Moves, inserts, deletes and changes single bytes, so that every kind of patch
// data appears.
Bytes Edit(Bytes bytes, uint32_t seed) {
  std::mt19937 random(seed);
  for (int i = 0; i < 20; ++i) bytes[random() % bytes.size()] ^= 0x5A;
  const Bytes inserted = RandomBytes(300, seed + 1);
  bytes.insert(bytes.begin() + bytes.size() / 3, inserted.begin(),
               inserted.end());
  bytes.erase(bytes.begin() + bytes.size() / 2,
              bytes.begin() + bytes.size() / 2 + 500);
  const Bytes moved(bytes.end() - 1000, bytes.end());
  bytes.resize(bytes.size() - 1000);
  bytes.insert(bytes.begin() + 100, moved.begin(), moved.end());
  return bytes;
}

Bytes ApplyVarnick(const Bytes& old_file, const Bytes& patch_bytes) {
  ParsedPatch parsed;
  EXPECT_TRUE(ParsePatch(patch_bytes, &parsed));
  Bytes output(parsed.header.new_size);
  EXPECT_EQ(ApplyPatchToBuffers(old_file, parsed, output),
            PatchStatus::kSuccess);
  return output;
}

Bytes ApplyBsdiff(const Bytes& old_file, const Bytes& patch_bytes) {
  test_support::MemoryStream patch(patch_bytes), output;
  BsdiffHeader header;
  EXPECT_EQ(ReadBsdiffHeader(patch, &header), BsdiffStatus::kApplied);
  EXPECT_EQ(ApplyBsdiffControlBlocks(header, patch, old_file, output),
            BsdiffStatus::kApplied);
  return output.output();
}

struct Pair {
  const char* name;
  Bytes old_file;
  Bytes new_file;
};

std::vector<Pair> Pairs() {
  const Bytes random = RandomBytes(64 * 1024, 1);
  std::string text;
  for (int i = 0; i < 400; ++i)
    text += "line " + std::to_string(i * 7 % 113) + " of the text\n";
  std::string edited = text;
  edited.replace(1000, 20, "a replaced stretch of words");
  edited.insert(4000, "an inserted sentence.\n");
  edited.erase(6000, 300);
  return {
      {"random data", random, Edit(random, 2)},
      {"edited text", Bytes(text.begin(), text.end()),
       Bytes(edited.begin(), edited.end())},
      {"7z store archives", ReadTestData("old.7z"), ReadTestData("new.7z")},
      {"to empty", random, {}},
      {"from tiny", {1, 2, 3}, random},
  };
}

TEST(RoundTripTest, VarnickPatchesRebuildTheNewFile) {
  for (const Pair& pair : Pairs()) {
    SCOPED_TRACE(pair.name);
    const test_support::Diff diff =
        test_support::ComputeGreedyDiff(pair.old_file, pair.new_file);
    const Bytes patch =
        test_support::BuildPatchFromDiff(pair.old_file, pair.new_file, diff);
    EXPECT_EQ(ApplyVarnick(pair.old_file, patch), pair.new_file);
    if (pair.old_file.size() > 1000 && pair.new_file.size() > 1000) {
      // The differ found the shared bytes: the patch is much smaller than the
      // new file.
      EXPECT_LT(patch.size(), pair.new_file.size() / 2);
    }
  }
}

TEST(RoundTripTest, BsdiffPatchesRebuildTheNewFile) {
  for (const Pair& pair : Pairs()) {
    SCOPED_TRACE(pair.name);
    const test_support::Diff diff =
        test_support::ComputeGreedyDiff(pair.old_file, pair.new_file);
    const Bytes patch =
        test_support::MakeBsdiffPatch(pair.old_file, pair.new_file, diff)
            .Build();
    EXPECT_EQ(ApplyBsdiff(pair.old_file, patch), pair.new_file);
  }
}

}  // namespace
}  // namespace varnick
