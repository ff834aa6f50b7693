#include "varnick/rel32_x86.h"

#include <gtest/gtest.h>

#include <vector>

#include "varnick/testing/reference_lists.h"

namespace varnick {
namespace {

// Offsets [0, 0x40) at RVAs [0x1000, 0x1040), tail up to 0x2100 (synthetic
// offsets from 0x40 on).
class Rel32X86Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(map_.Build({{0, 0x40, 0x1000, 0x1100}}),
              AddressMapStatus::kSuccess);
  }

  AddressMap map_;
  std::vector<uint8_t> image_ = std::vector<uint8_t>(0x40);
};

TEST_F(Rel32X86Test, ScannerYieldsListedLocationsInRange) {
  const uint8_t code[] = {0xE8, 0xFB, 0xFF, 0xFF, 0xFF,   // To RVA 0x1000.
                          0xE9, 0x00, 0x10, 0x00, 0x00};  // To tail 0x200A.
  std::copy(std::begin(code), std::end(code), image_.begin());
  const std::vector<uint32_t> locations = {1, 6};
  using Refs = std::vector<Reference>;
  const struct {
    uint32_t lo;
    uint32_t hi;
    Refs expected;
  } cases[] = {
      {0, 0x40, Refs{{1, 0}, {6, 0x40 + 0x200A}}},
      {2, 0x40, Refs{{6, 0x40 + 0x200A}}},
      {0, 6, Refs{{1, 0}}},
      {7, 0x40, Refs{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lo << " " << c.hi);
    Rel32ScannerX86 scanner(image_, c.lo, c.hi, locations, map_);
    Refs found = test_support::DrainScanner(scanner);
    EXPECT_EQ(scanner.Next(), std::nullopt);
    EXPECT_EQ(found, c.expected);
  }
}

TEST_F(Rel32X86Test, RewriterEncodesTheDisplacement) {
  Rel32RewriterX86 rewriter(image_, map_);
  rewriter.Put({1, 0x40 + 0x2000});
  EXPECT_EQ(kit::LoadLittleEndian<uint32_t>(&image_[1]), 0x00000FFBu);
  rewriter.Put({0x10, 0x00});
  EXPECT_EQ(kit::LoadLittleEndian<uint32_t>(&image_[0x10]), 0xFFFFFFECu);
}

TEST_F(Rel32X86Test, RewriterWritesOnlyWholeDisplacementsToKnownTargets) {
  const std::vector<uint8_t> before = image_;
  Rel32RewriterX86 rewriter(image_, map_);
  rewriter.Put({0x3D, 0x00});  // Would pass the image end.
  rewriter.Put({0x10, 0x41});  // Synthetic offset of RVA 1: no unit.
  EXPECT_EQ(image_, before);
}

}  // namespace
}  // namespace varnick
