#include "varnick/reloc_elf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "kit/testing/scoped_log_capture.h"
#include "varnick/testing/reference_lists.h"

namespace varnick {
namespace {

using ::testing::ElementsAre;

constexpr uint32_t kRelative = 8;

void Store(std::vector<uint8_t>& image, uint64_t offset, uint64_t value,
           int bytes) {
  for (int i = 0; i < bytes; ++i)
    image[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Offsets [0, 0x200) at the same RVAs.
class RelocElfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(map_.Build({{0, 0x200, 0, 0x200}}), AddressMapStatus::kSuccess);
  }

  std::vector<Reference> Scan(uint32_t width,
                              const std::vector<ElfRelocSection>& sections,
                              uint32_t lo, uint32_t hi) {
    ElfRelocScanner scanner(image_, width, sections, kRelative, lo, hi, map_);
    std::vector<Reference> references = test_support::DrainScanner(scanner);
    EXPECT_EQ(scanner.Next(), std::nullopt);
    return references;
  }

  AddressMap map_;
  std::vector<uint8_t> image_ = std::vector<uint8_t>(0x200);
};

TEST(PruneElfRelocSectionsTest, DropsEmptyAndOverlappingSections) {
  std::vector<ElfRelocSection> sections = {
      {0x100, 0x40, 8}, {0x120, 0x40, 8}, {0x140, 0, 8}, {0x140, 0x10, 8}};
  PruneElfRelocSections(&sections);
  EXPECT_EQ(sections,
            (std::vector<ElfRelocSection>{{0x100, 0x40, 8}, {0x140, 0x10, 8}}));
}

TEST_F(RelocElfTest, Rel32EntriesAcrossSections) {
  // REL entries of 8 bytes at 0x100; RELA entries of 12 bytes at 0x120.
  Store(image_, 0x100, 0x40, 4);
  Store(image_, 0x104, kRelative, 4);
  Store(image_, 0x108, 0x44, 4);
  Store(image_, 0x10C, 1, 4);      // Another type.
  Store(image_, 0x110, 0x1FE, 4);  // Too near the end for an address.
  Store(image_, 0x114, kRelative, 4);
  Store(image_, 0x118, 0x300, 4);  // No offset.
  Store(image_, 0x11C, kRelative, 4);
  Store(image_, 0x120, 0x48, 4);
  Store(image_, 0x124, kRelative, 4);
  Store(image_, 0x12C, 0x4C, 4);
  Store(image_, 0x130, kRelative, 4);
  const std::vector<ElfRelocSection> sections = {{0x100, 0x20, 8},
                                                 {0x120, 0x18, 12}};
  using Refs = std::vector<Reference>;
  const struct {
    uint32_t lo;
    uint32_t hi;
    Refs expected;
  } cases[] = {
      {0, 0x200, Refs{{0x100, 0x40}, {0x120, 0x48}, {0x12C, 0x4C}}},
      {0x101, 0x200, Refs{{0x120, 0x48}, {0x12C, 0x4C}}},  // Cut by lo.
      {0x100, 0x121, Refs{{0x100, 0x40}, {0x120, 0x48}}},  // Cut by hi.
      {0x100, 0x120, Refs{{0x100, 0x40}}},
      {0x12C, 0x12C, Refs{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lo << " " << c.hi);
    EXPECT_EQ(Scan(4, sections, c.lo, c.hi), c.expected);
  }
}

TEST_F(RelocElfTest, WideOffsetsAreSkippedWithAWarningForTheWantedType) {
  kit::test_support::ScopedLogCapture log(kit::LOG_WARNING);
  Store(image_, 0x100, 0x100000000, 8);
  Store(image_, 0x108, kRelative, 8);
  Store(image_, 0x110, 0x100000000, 8);
  Store(image_, 0x118, 7, 8);
  Store(image_, 0x120, 0x50, 8);
  Store(image_, 0x128, kRelative, 8);
  EXPECT_EQ(Scan(8, {{0x100, 0x30, 16}}, 0, 0x200),
            (std::vector<Reference>{{0x120, 0x50}}));
  EXPECT_THAT(log.severities(), ElementsAre(kit::LOG_WARNING));
  EXPECT_EQ(log.last_line(),
            "Warning: Skipping r_offset whose value exceeds 32-bits.");
}

TEST_F(RelocElfTest, ScanStopsWhereAnEntryWouldPassTheImageEnd) {
  // The last section's grid, widened by hi, runs past the image end.
  Store(image_, 0x1F0, 0x60, 4);
  Store(image_, 0x1F4, kRelative, 4);
  Store(image_, 0x1F8, 0x64, 4);
  Store(image_, 0x1FC, kRelative, 4);
  const std::vector<ElfRelocSection> sections = {{0x1F0, 0x20, 12}};
  EXPECT_EQ(Scan(4, sections, 0x1F0, 0x1FF),
            (std::vector<Reference>{{0x1F0, 0x60}}));
}

TEST_F(RelocElfTest, RewriterStoresTheTargetRva) {
  const struct {
    uint32_t width;
    Reference reference;
    uint64_t expected;  // Bytes at the location.
  } cases[] = {
      {4, {0x100, 0x80}, 0xAAAAAAAA00000080},
      {8, {0x100, 0x80}, 0x80},
      {4, {0x100, 0x300}, 0xAAAAAAAAAAAAAAAA},  // No RVA.
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    std::vector<uint8_t> image(0x200, 0xAA);
    ElfRelocRewriter rewriter(image, c.width, map_);
    rewriter.Put(c.reference);
    EXPECT_EQ(kit::LoadLittleEndian<uint64_t>(&image[c.reference.location]),
              c.expected);
  }
  std::vector<uint8_t> image(0x200, 0xAA);
  const std::vector<uint8_t> before = image;
  ElfRelocRewriter(image, 8, map_).Put({0x1F9, 0x80});
  EXPECT_EQ(image, before);
}

}  // namespace
}  // namespace varnick
