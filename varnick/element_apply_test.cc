#include "varnick/element_apply.h"

#include <gtest/gtest.h>

#include "kit/crc32.h"
#include "kit/testing/scoped_log_capture.h"
#include "varnick/testing/patch_builder.h"

namespace varnick {
namespace {

using kit::test_support::ScopedLogCapture;
using test_support::Bytes;
using test_support::ElementSpec;
using test_support::PatchSpec;

const Bytes kOld = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0xFF};

// Parses `spec` and applies it to `old_file` into a buffer of the header's new
// size.
struct Applied {
  PatchStatus status;
  Bytes output;
};
Applied Apply(const PatchSpec& spec, const Bytes& old_file) {
  const Bytes bytes = spec.Build();
  ParsedPatch parsed;
  EXPECT_TRUE(ParsePatch(bytes, &parsed));
  Applied applied{PatchStatus::kSuccess, Bytes(spec.new_size, 0xEE)};
  applied.status = ApplyPatchToBuffers(old_file, parsed, applied.output);
  return applied;
}

// A one-element patch from kOld to `expected`, built by `fill`.
template <typename Fill>
PatchSpec OneElement(const Bytes& expected, Fill fill) {
  PatchSpec spec;
  spec.SetFiles(kOld, expected);
  ElementSpec element;
  element.old_length = static_cast<uint32_t>(kOld.size());
  element.new_length = static_cast<uint32_t>(expected.size());
  fill(element);
  spec.elements.push_back(element);
  return spec;
}

TEST(ElementApplyTest, CopiesLiteralsAndCorrectsBytes) {
  const Bytes expected = {0xA0, 0x12, 0x13, 0x14, 0xA1,
                          0xA2, 0x00, 0x10, 0x11, 0xA3};
  PatchSpec spec = OneElement(expected, [](ElementSpec& e) {
    e.AddEquivalence(2, 1, 3);  // 12 13 14
    e.AddEquivalence(6, 5, 2);  // 16 FF, corrected to A2 00 below
    e.AddEquivalence(0, 7, 2);  // Old offsets may move back: 10 11
    e.extra_data = {0xA0, 0xA1, 0xA3};
    e.AddRawDelta(3, 0xA2 - 0x16);
    e.AddRawDelta(4, 0x01);  // 0xFF + 1 wraps to 0x00.
  });
  Applied applied = Apply(spec, kOld);
  EXPECT_EQ(applied.status, PatchStatus::kSuccess);
  EXPECT_EQ(applied.output, expected);
}

TEST(ElementApplyTest, ElementWithoutEquivalencesIsAllLiteral) {
  const Bytes expected = {1, 2, 3};
  PatchSpec spec =
      OneElement(expected, [&](ElementSpec& e) { e.extra_data = expected; });
  Applied applied = Apply(spec, kOld);
  EXPECT_EQ(applied.status, PatchStatus::kSuccess);
  EXPECT_EQ(applied.output, expected);
}

TEST(ElementApplyTest, EmptyEquivalenceSplitsTheLiterals) {
  const Bytes expected = {1, 2, 0x10, 0x11, 3};
  PatchSpec spec = OneElement(expected, [](ElementSpec& e) {
    e.AddEquivalence(5, 1, 0);
    e.AddEquivalence(0, 2, 2);
    e.extra_data = {1, 2, 3};
  });
  EXPECT_EQ(Apply(spec, kOld).output, expected);
}

TEST(ElementApplyTest, OverlappingOldReadsBothCopy) {
  const Bytes expected = {0x11, 0x12, 0x13, 0x12, 0x13, 0x14};
  PatchSpec spec = OneElement(expected, [](ElementSpec& e) {
    e.AddEquivalence(1, 0, 3);
    e.AddEquivalence(2, 3, 3);
  });
  EXPECT_EQ(Apply(spec, kOld).output, expected);
}

TEST(ElementApplyTest, SeveralElementsTileTheNewFile) {
  const Bytes expected = {0x14, 0x15, 9, 0x10};
  PatchSpec spec;
  spec.SetFiles(kOld, expected);
  ElementSpec first;
  first.old_offset = 4;
  first.old_length = 2;
  first.new_length = 2;
  first.AddEquivalence(0, 0, 2);
  ElementSpec second;
  second.old_length = 8;
  second.new_offset = 2;
  second.new_length = 2;
  second.AddEquivalence(0, 1, 1);
  second.extra_data = {9};
  spec.elements = {first, second};
  EXPECT_EQ(Apply(spec, kOld).output, expected);
}

struct FailureCase {
  const char* name;
  void (*fill)(ElementSpec&);
  const char* message;
};

TEST(ElementApplyTest, ElementFailuresStopThePatch) {
  const FailureCase cases[] = {
      {"delta past the copies",
       [](ElementSpec& e) {
         e.AddEquivalence(0, 0, 2);
         e.extra_data = Bytes(2, 0);
         e.AddRawDelta(2, 1);
       },
       "Error reading equivalences"},
      {"zero diff byte",
       [](ElementSpec& e) {
         e.AddEquivalence(0, 0, 2);
         e.extra_data = Bytes(2, 0);
         e.AddRawDelta(0, 1);
         e.AddRawDelta(1, 1);
         e.raw_delta_diffs[1] = 0;  // Ends the stream before the third delta.
         e.AddRawDelta(2, 1);
       },
       "Found trailing raw_delta"},
      {"lengths left over",
       [](ElementSpec& e) {
         e.AddEquivalence(0, 0, 2);
         e.extra_data = Bytes(2, 0);
         e.lengths.push_back(1);
       },
       "Found trailing equivalence and extra_data"},
      {"reference deltas without references",
       [](ElementSpec& e) {
         e.extra_data = Bytes(4, 0);
         e.AddReferenceDelta(0);
       },
       "Found trailing ref_delta_source"},
      {"no disassembler",
       [](ElementSpec& e) {
         e.exe_type = static_cast<uint32_t>(ExecutableType::kDex);
         e.version = 0xFFFF;
         e.extra_data = Bytes(4, 0);
       },
       "Failed to create Disassembler"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    PatchSpec spec;
    spec.old_size = 8;
    spec.old_crc = kit::Crc32(kOld);
    spec.new_size = 4;
    ElementSpec element;
    element.old_length = 8;
    element.new_length = 4;
    c.fill(element);
    spec.elements.push_back(element);
    ScopedLogCapture log;
    EXPECT_EQ(Apply(spec, kOld).status, PatchStatus::kElementApplyFailed);
    EXPECT_EQ(log.last_line(), c.message);
  }
}

TEST(ElementApplyTest, WrongNewCrcFailsAfterEveryElement) {
  const Bytes expected = {0x10, 0x11};
  PatchSpec spec =
      OneElement(expected, [](ElementSpec& e) { e.AddEquivalence(0, 0, 2); });
  spec.new_crc ^= 1;
  ScopedLogCapture log;
  Applied applied = Apply(spec, kOld);
  EXPECT_EQ(applied.status, PatchStatus::kInvalidNewImage);
  EXPECT_EQ(applied.output, expected);
  EXPECT_EQ(log.last_line(), "Invalid new_image.");
}

TEST(ElementApplyTest, OldImageMustMatchSizeAndCrc) {
  const Bytes expected = {0x10};
  PatchSpec spec =
      OneElement(expected, [](ElementSpec& e) { e.AddEquivalence(0, 0, 1); });
  Bytes longer = kOld;
  longer.push_back(0);
  ScopedLogCapture log;
  EXPECT_EQ(Apply(spec, longer).status, PatchStatus::kInvalidOldImage);
  EXPECT_EQ(log.last_line(), "Invalid old_image.");
  Bytes changed = kOld;
  changed[3] ^= 1;
  EXPECT_EQ(Apply(spec, changed).status, PatchStatus::kInvalidOldImage);
}

}  // namespace
}  // namespace varnick
