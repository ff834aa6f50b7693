#include "varnick/patch_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kit/testing/scoped_log_capture.h"
#include "varnick/testing/patch_builder.h"

namespace varnick {
namespace {

using kit::test_support::ScopedLogCapture;
using test_support::Bytes;
using test_support::ElementSpec;
using test_support::PatchSpec;
using ::testing::ElementsAre;

constexpr uint32_t kDex = static_cast<uint32_t>(ExecutableType::kDex);

// Old and new files of 16 bytes; one element copying 8 bytes, the rest literal.
PatchSpec ValidSpec() {
  PatchSpec patch;
  patch.old_size = 16;
  patch.new_size = 16;
  ElementSpec element;
  element.old_length = 16;
  element.new_length = 16;
  element.AddEquivalence(4, 2, 8);
  element.extra_data = Bytes(8, 0xAA);
  patch.elements.push_back(element);
  return patch;
}

Bytes Truncated(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// The byte offset where the first element's seven buffers end (its pool count
// starts).
size_t PoolCountOffset(const PatchSpec& spec) {
  PatchSpec copy = spec;
  copy.elements[0].pools.clear();
  return copy.Build().size() - 4;
}

struct MalformedCase {
  std::string name;
  std::function<Bytes()> make;
  std::string message;
};

class MalformedPatchTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedPatchTest, IsRejectedWithItsOwnMessage) {
  const Bytes bytes = GetParam().make();
  ScopedLogCapture log;
  ParsedPatch parsed;
  EXPECT_FALSE(ParsePatch(bytes, &parsed));
  EXPECT_EQ(log.last_line(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    EveryReaderMessage, MalformedPatchTest,
    ::testing::Values(
        MalformedCase{"ShortHeader",
                      [] { return Truncated(ValidSpec().Build(), 23); },
                      "Impossible to read header from source."},
        MalformedCase{"Magic",
                      [] {
                        PatchSpec spec = ValidSpec();
                        spec.magic = 0x6E726157;
                        return spec.Build();
                      },
                      "Patch contains invalid magic."},
        MalformedCase{
            "MajorVersion",
            [] {
              PatchSpec spec = ValidSpec();
              spec.major_version = 3;
              return spec.Build();
            },
            "Patch major version doesn't match. Expected: 2, Actual: 3."},
        MalformedCase{"HeaderOnly",
                      [] { return Truncated(ValidSpec().Build(), 24); },
                      "Impossible to read element_count from source."},
        MalformedCase{"ShortElementMatch",
                      [] { return Truncated(ValidSpec().Build(), 28 + 21); },
                      "Impossible to read ElementMatch from source."},
        MalformedCase{"UnknownType",
                      [] {
                        PatchSpec spec = ValidSpec();
                        spec.elements[0].exe_type = 0x41424344;
                        return spec.Build();
                      },
                      "Invalid ExecutableType found."},
        MalformedCase{
            "ElementVersion",
            [] {
              PatchSpec spec = ValidSpec();
              spec.elements[0].exe_type = kDex;
              spec.elements[0].version = 1;
              return spec.Build();
            },
            "Element version doesn't match. Expected: 65535, Actual: 1."},
        MalformedCase{"EmptyElement",
                      [] {
                        PatchSpec spec = ValidSpec();
                        spec.elements[0].old_length = 0;
                        return spec.Build();
                      },
                      "Empty patch element found."},
        MalformedCase{
            "NoBufferSize",
            [] { return Truncated(ValidSpec().Build(), 28 + 22 + 2); },
            "Impossible to read buffer size from source."},
        MalformedCase{
            "BufferBeyondEnd",
            [] { return Truncated(ValidSpec().Build(), 28 + 22 + 4); },
            "Impossible to read buffer content from source."},
        MalformedCase{"EquivalenceOutOfBounds",
                      [] {
                        PatchSpec spec = ValidSpec();
                        ElementSpec e;
                        e.old_length = e.new_length = 16;
                        e.AddEquivalence(9, 2, 8);  // Old end 17 > 16.
                        e.extra_data = Bytes(8, 0xAA);
                        spec.elements[0] = e;
                        return spec.Build();
                      },
                      "Out of bounds equivalence detected."},
        MalformedCase{"ExtraDataTooLong",
                      [] {
                        PatchSpec spec = ValidSpec();
                        spec.elements[0].extra_data.push_back(0);
                        return spec.Build();
                      },
                      "Incorrect amount of extra_data."},
        MalformedCase{"NoPoolCount",
                      [] {
                        PatchSpec spec = ValidSpec();
                        return Truncated(spec.Build(),
                                         PoolCountOffset(spec) + 3);
                      },
                      "Impossible to read pool_count from source."},
        MalformedCase{"NoPoolTag",
                      [] {
                        PatchSpec spec = ValidSpec();
                        spec.elements[0].AddExtraTargets(1, {});
                        return Truncated(spec.Build(),
                                         PoolCountOffset(spec) + 4);
                      },
                      "Impossible to read pool_tag from source."},
        MalformedCase{"PoolTag255",
                      [] {
                        PatchSpec spec = ValidSpec();
                        spec.elements[0].AddExtraTargets(255, {});
                        return spec.Build();
                      },
                      "Invalid pool_tag encountered in ExtraTargetList."},
        MalformedCase{"RepeatedPoolTag",
                      [] {
                        PatchSpec spec = ValidSpec();
                        spec.elements[0].AddExtraTargets(2, {1});
                        spec.elements[0].AddExtraTargets(2, {3});
                        return spec.Build();
                      },
                      "Multiple ExtraTargetList found for the same pool_tag."},
        MalformedCase{"OldStretchBeyondFile",
                      [] {
                        PatchSpec spec = ValidSpec();
                        spec.old_size = 15;
                        return spec.Build();
                      },
                      "Invalid element encountered."},
        MalformedCase{"NewStretchNotAtRunningTotal",
                      [] {
                        PatchSpec spec = ValidSpec();
                        spec.new_size = 17;
                        spec.elements[0].new_offset = 1;
                        return spec.Build();
                      },
                      "Invalid element encountered."},
        MalformedCase{"NotCovered",
                      [] {
                        PatchSpec spec = ValidSpec();
                        spec.new_size = 17;
                        return spec.Build();
                      },
                      "Patch elements don't fully cover new image file."},
        MalformedCase{"TrailingBytes",
                      [] {
                        PatchSpec spec = ValidSpec();
                        spec.trailing = {0};
                        return spec.Build();
                      },
                      "Patch was not fully consumed."}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) {
      return info.param.name;
    });

TEST(PatchReaderTest, ValidPatchParsesIntoElementsAndStreams) {
  PatchSpec spec = ValidSpec();
  spec.minor_version = 0xBEEF;  // Any minor version is accepted.
  spec.elements[0].AddRawDelta(3, 7);
  spec.elements[0].AddExtraTargets(2, {5});
  spec.elements[0].AddExtraTargets(1, {4, 9});  // Descending tags are accepted.
  const Bytes bytes = spec.Build();
  ParsedPatch parsed;
  ASSERT_TRUE(ParsePatch(bytes, &parsed));
  EXPECT_EQ(parsed.header.minor_version, 0xBEEF);
  ASSERT_EQ(parsed.elements.size(), 1u);
  const PatchElement& element = parsed.elements[0];
  EXPECT_EQ(element.element_match.new_element.length, 16u);
  EXPECT_EQ(element.element_match.exe_type(), ExecutableType::kNoOp);

  EquivalenceReader equivalences = element.equivalences;
  std::optional<Equivalence> first = equivalences.ReadEquivalence();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->old_offset, 4u);
  EXPECT_EQ(first->new_offset, 2u);
  EXPECT_EQ(first->length, 8u);
  EXPECT_FALSE(equivalences.ReadEquivalence());

  RawDeltaReader raw_deltas = element.raw_deltas;
  std::optional<RawDelta> delta = raw_deltas.ReadRawDelta();
  ASSERT_TRUE(delta);
  EXPECT_EQ(delta->copy_offset, 3u);
  EXPECT_EQ(delta->diff, 7);

  std::vector<uint8_t> tags;
  for (const auto& [tag, reader] : element.extra_targets) tags.push_back(tag);
  EXPECT_THAT(tags, ElementsAre(1, 2));
  ExtraTargetReader targets = element.GetExtraTargetReader(1);
  EXPECT_EQ(targets.ReadExtraTarget(), 4u);
  EXPECT_EQ(targets.ReadExtraTarget(), 9u);
  EXPECT_FALSE(targets.ReadExtraTarget());
  EXPECT_FALSE(element.GetExtraTargetReader(7).HoldsBytes());
}

TEST(PatchReaderTest, EmptyNewFileNeedsNoElements) {
  PatchSpec spec;
  ParsedPatch parsed;
  EXPECT_TRUE(ParsePatch(spec.Build(), &parsed));
  EXPECT_TRUE(parsed.elements.empty());
}

TEST(PatchReaderTest, OldStretchesMayOverlapWhileNewOnesTile) {
  PatchSpec spec;
  spec.old_size = 10;
  spec.new_size = 8;
  for (uint32_t i = 0; i < 2; ++i) {
    ElementSpec element;
    element.old_offset = i;
    element.old_length = 9;
    element.new_offset = 4 * i;
    element.new_length = 4;
    element.extra_data = Bytes(4, 1);
    spec.elements.push_back(element);
  }
  ParsedPatch parsed;
  EXPECT_TRUE(ParsePatch(spec.Build(), &parsed));
  EXPECT_EQ(parsed.elements.size(), 2u);
}

TEST(PatchReaderTest, ATruncatedVarUIntIsFollowedByTheStackThatReadIt) {
  PatchSpec spec = ValidSpec();
  spec.elements[0].lengths.back() |= 0x80;  // Promises a byte that never comes.
  ScopedLogCapture log;
  ParsedPatch parsed;
  EXPECT_FALSE(ParsePatch(spec.Build(), &parsed));
  const std::vector<std::string> lines = log.lines();
  auto error = std::find(lines.begin(), lines.end(),
                         "Impossible to read VarUInt from source.");
  ASSERT_NE(error, lines.end()) << log.text();
  ASSERT_NE(error + 1, lines.end()) << log.text();
  // Module and offset of each frame, the reader's own first.
  EXPECT_EQ(error[1].rfind("#0 varnick_test", 0), 0u) << error[1];
  EXPECT_NE(error[1].find(" #1 varnick_test"), std::string::npos) << error[1];
}

TEST(PatchReaderTest, DexElementWithItsVersionParses) {
  PatchSpec spec = ValidSpec();
  spec.elements[0].exe_type = kDex;
  spec.elements[0].version = 0xFFFF;
  ParsedPatch parsed;
  EXPECT_TRUE(ParsePatch(spec.Build(), &parsed));
}

TEST(PatchReaderTest, RawDeltaStreamEndsAtAZeroDiff) {
  Bytes gaps, diffs = {5, 0, 6};
  for (int i = 0; i < 3; ++i) test_support::AppendVarUInt(1, &gaps);
  RawDeltaReader reader(gaps, diffs);
  std::optional<RawDelta> first = reader.ReadRawDelta();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->copy_offset, 1u);
  EXPECT_FALSE(reader.ReadRawDelta());
  EXPECT_TRUE(reader.HoldsBytes());
}

TEST(PatchReaderTest, CopyOffsetsAndExtraTargetsStrictlyIncrease) {
  Bytes gaps;
  for (uint32_t gap : {0u, 0u, 3u}) test_support::AppendVarUInt(gap, &gaps);
  const Bytes diffs = {1, 1, 1};
  RawDeltaReader raw(gaps, diffs);
  EXPECT_EQ(raw.ReadRawDelta()->copy_offset, 0u);
  EXPECT_EQ(raw.ReadRawDelta()->copy_offset, 1u);
  EXPECT_EQ(raw.ReadRawDelta()->copy_offset, 5u);

  ExtraTargetReader targets(gaps);
  EXPECT_EQ(targets.ReadExtraTarget(), 0u);
  EXPECT_EQ(targets.ReadExtraTarget(), 1u);
  EXPECT_EQ(targets.ReadExtraTarget(), 5u);
}

TEST(PatchReaderTest, ExtraTargetNeverReachesTheTop) {
  Bytes gaps;
  test_support::AppendVarUInt(0xFFFFFFFE, &gaps);
  test_support::AppendVarUInt(0, &gaps);
  ExtraTargetReader targets(gaps);
  EXPECT_EQ(targets.ReadExtraTarget(), 0xFFFFFFFEu);
  EXPECT_FALSE(targets.ReadExtraTarget());
}

TEST(PatchReaderTest, EquivalenceOldOffsetsMayMoveBackwards) {
  ElementSpec element;
  element.AddEquivalence(10, 0, 5);
  element.AddEquivalence(2, 5, 3);
  EquivalenceReader reader(element.old_deltas, element.new_gaps,
                           element.lengths);
  EXPECT_EQ(reader.ReadEquivalence()->old_offset, 10u);
  std::optional<Equivalence> second = reader.ReadEquivalence();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->old_offset, 2u);
  EXPECT_EQ(second->new_offset, 5u);
}

TEST(PatchReaderTest, EquivalenceBeforeOldStartIsRejected) {
  Bytes deltas, gaps, lengths;
  test_support::AppendVarInt(-1, &deltas);
  test_support::AppendVarUInt(0, &gaps);
  test_support::AppendVarUInt(1, &lengths);
  EquivalenceReader reader(deltas, gaps, lengths);
  EXPECT_FALSE(reader.ReadEquivalence());
}

}  // namespace
}  // namespace varnick
