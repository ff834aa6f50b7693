#include "varnick/rel32_detector.h"

#include <gtest/gtest.h>

#include <vector>

namespace varnick {
namespace {

using Bytes = std::vector<uint8_t>;

struct Found {
  uint32_t location;
  bool may_leave_section;
  friend bool operator==(const Found&, const Found&) = default;
};

// Offsets [0, 0x100) at RVAs [0x1000, 0x1100).
class Rel32DetectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(map_.Build({{0, 0x100, 0x1000, 0x100}}),
              AddressMapStatus::kSuccess);
  }

  template <typename Detector>
  std::vector<Found> Detect(const Bytes& code, bool keep) {
    Detector detector(code, map_);
    detector.SetRange(code);
    std::vector<Found> found;
    while (detector.Next()) {
      found.push_back({detector.candidate().location,
                       detector.candidate().may_leave_section});
      if (keep) detector.Keep();
    }
    EXPECT_FALSE(detector.Next());
    return found;
  }

  AddressMap map_;
};

TEST_F(Rel32DetectorTest, InstructionPatterns) {
  using F = std::vector<Found>;
  const struct {
    Bytes code;
    F x86;
    F x64;
  } cases[] = {
      {{0xE8, 0, 0, 0, 0}, F{{1, false}}, F{{1, false}}},
      {{0xE9, 0, 0, 0, 0}, F{{1, false}}, F{{1, false}}},
      {{0xE8, 0, 0, 0}, F{}, F{}},
      {{0xE9, 0, 0, 0}, F{}, F{}},
      {{0x0F, 0x80, 0, 0, 0, 0}, F{{2, false}}, F{{2, false}}},
      {{0x0F, 0x8F, 0, 0, 0, 0}, F{{2, false}}, F{{2, false}}},
      {{0x0F, 0x85, 0, 0, 0}, F{}, F{}},
      {{0x0F, 0x7F, 0, 0, 0, 0}, F{}, F{}},
      {{0x0F, 0x90, 0, 0, 0, 0}, F{}, F{}},
      {{0x8B, 0x05, 0, 0, 0, 0}, F{}, F{{2, true}}},
      {{0x8B, 0x0D, 0, 0, 0, 0}, F{}, F{{2, true}}},
      {{0x8D, 0x3D, 0, 0, 0, 0}, F{}, F{{2, true}}},
      {{0x89, 0x05, 0, 0, 0, 0}, F{}, F{{2, true}}},
      {{0x8B, 0x45, 0, 0, 0, 0}, F{}, F{}},
      {{0x8B, 0x04, 0, 0, 0, 0}, F{}, F{}},
      {{0x8B, 0xC5, 0, 0, 0, 0}, F{}, F{}},
      {{0x8A, 0x05, 0, 0, 0, 0}, F{}, F{}},
      {{0x8C, 0x05, 0, 0, 0, 0}, F{}, F{}},
      {{0xFF, 0x15, 0, 0, 0, 0}, F{}, F{{2, true}}},
      {{0xFF, 0x25, 0, 0, 0, 0}, F{}, F{{2, true}}},
      {{0xFF, 0x35, 0, 0, 0, 0}, F{}, F{}},
      {{0x8B, 0x05, 0, 0, 0}, F{}, F{}},
      {{0x48, 0x8B, 0x05, 0, 0, 0, 0}, F{}, F{{3, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.code));
    EXPECT_EQ(Detect<Rel32DetectorX86>(c.code, true), c.x86);
    EXPECT_EQ(Detect<Rel32DetectorX64>(c.code, true), c.x64);
  }
}

TEST_F(Rel32DetectorTest, RejectResumesInsideKeepResumesAfter) {
  const Bytes code = {0xE8, 0xE8, 0, 0, 0, 0, 0xE9, 0, 0, 0, 0};
  EXPECT_EQ(Detect<Rel32DetectorX86>(code, false),
            (std::vector<Found>{{1, false}, {2, false}, {7, false}}));
  EXPECT_EQ(Detect<Rel32DetectorX86>(code, true),
            (std::vector<Found>{{1, false}, {7, false}}));
}

TEST_F(Rel32DetectorTest, KeepAfterTheLastCandidateLeavesTheRangeEmpty) {
  const Bytes code = {0x90, 0xE8, 0, 0, 0, 0, 0x90};
  Rel32DetectorX86 detector(code, map_);
  detector.SetRange(code);
  ASSERT_TRUE(detector.Next());
  EXPECT_FALSE(detector.Next());
  detector.Keep();
  EXPECT_FALSE(detector.Next());
}

TEST_F(Rel32DetectorTest, TargetIsRelativeToTheInstructionEnd) {
  const Bytes code = {0xE8, 0xFB, 0xFF, 0xFF, 0xFF, 0xE9, 0x10, 0, 0, 0};
  Rel32DetectorX86 detector(code, map_);
  detector.SetRange(code);
  ASSERT_TRUE(detector.Next());
  EXPECT_EQ(detector.candidate().target_rva, 0x1000u);
  detector.Keep();
  ASSERT_TRUE(detector.Next());
  EXPECT_EQ(detector.candidate().target_rva, 0x1005u + 5 + 0x10);
}

TEST_F(Rel32DetectorTest, RangesAreScannedOneAfterAnother) {
  const Bytes image = {0xE8, 0, 0, 0, 0, 0x90, 0xE8, 0, 0, 0, 0};
  const kit::ConstByteRange whole(image);
  Rel32DetectorX86 detector(whole, map_);
  detector.SetRange(whole.subspan(0, 4));  // Cuts the first call.
  EXPECT_FALSE(detector.Next());
  detector.SetRange(whole.subspan(5));
  ASSERT_TRUE(detector.Next());
  EXPECT_EQ(detector.candidate().location, 7u);
}

}  // namespace
}  // namespace varnick
