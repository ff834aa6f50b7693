#include "varnick/reloc_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/scoped_log_capture.h"
#include "varnick/testing/reference_lists.h"

namespace varnick {
namespace {

using kit::test_support::ScopedLogCapture;

void Store16(std::vector<uint8_t>& image, uint32_t offset, uint16_t value) {
  image[offset] = static_cast<uint8_t>(value);
  image[offset + 1] = static_cast<uint8_t>(value >> 8);
}
void Store32(std::vector<uint8_t>& image, uint32_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    image[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The image's bytes lie at RVAs [0x3000, 0x3100); RVAs up to 0x4100 are tail,
// with synthetic offsets from 0x100 on. The table holds two blocks of page
// 0x3000: [0x20, 0x30) and [0x30, 0x3C).
class RelocWin32Test : public ::testing::Test {
 protected:
  static constexpr RelocRegion kTable = {0x20, 0x1C};
  static constexpr uint32_t kTargetBound = 0x100 - 3;

  void SetUp() override {
    ASSERT_EQ(map_.Build({{0, 0x100, 0x3000, 0x1100}}),
              AddressMapStatus::kSuccess);
    Store32(image_, 0x20, 0x3000);
    Store32(image_, 0x24, 0x10);
    Store16(image_, 0x28, 0x3010);  // Offset 0x10.
    Store16(image_, 0x2A, 0x0000);  // Padding.
    Store16(image_, 0x2C, 0xA020);  // 64-bit type.
    Store16(image_, 0x2E, 0x30FC);  // Offset 0xFC: the last 4 bytes.
    Store32(image_, 0x30, 0x3000);
    Store32(image_, 0x34, 0xC);
    Store16(image_, 0x38, 0x3020);  // Offset 0x20.
    Store16(image_, 0x3A, 0x30FE);  // Offset 0xFE: too near the end.
    ASSERT_TRUE(ListRelocationBlocks(image_, kTable, &blocks_));
    ASSERT_EQ(blocks_, (std::vector<uint32_t>{0x20, 0x30}));
  }

  std::vector<Reference> Scan(uint16_t type, uint32_t lo, uint32_t hi) {
    Win32RelocScanner scanner(RelocUnitWalker(image_, kTable, blocks_, lo, hi),
                              type, kTargetBound, map_);
    std::vector<Reference> references = test_support::DrainScanner(scanner);
    EXPECT_EQ(scanner.Next(), std::nullopt);
    return references;
  }

  AddressMap map_;
  std::vector<uint8_t> image_ = std::vector<uint8_t>(0x100);
  std::vector<uint32_t> blocks_;
};

TEST_F(RelocWin32Test, ScannerYieldsEntriesOfItsTypeInRange) {
  using Refs = std::vector<Reference>;
  const struct {
    uint16_t type;
    uint32_t lo;
    uint32_t hi;
    Refs expected;
  } cases[] = {
      {kRelocTypeHighLow, 0, 0x100,
       Refs{{0x28, 0x10}, {0x2E, 0xFC}, {0x38, 0x20}}},
      {kRelocTypeDir64, 0, 0x100, Refs{{0x2C, 0x20}}},
      {kRelocTypeHighLow, 0x2B, 0x100, Refs{{0x2E, 0xFC}, {0x38, 0x20}}},
      {kRelocTypeHighLow, 0x2A, 0x100, Refs{{0x2E, 0xFC}, {0x38, 0x20}}},
      {kRelocTypeHighLow, 0x30, 0x100, Refs{{0x38, 0x20}}},
      {kRelocTypeHighLow, 0x20, 0x2E, Refs{{0x28, 0x10}}},
      {kRelocTypeHighLow, 0x20, 0x2F, Refs{{0x28, 0x10}}},
      {kRelocTypeHighLow, 0x3C, 0x100, Refs{}},
      {kRelocTypeHighLow, 0x40, 0x30, Refs{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << " " << c.lo << " " << c.hi);
    EXPECT_EQ(Scan(c.type, c.lo, c.hi), c.expected);
  }
}

TEST_F(RelocWin32Test, ListingRejectsMalformedTables) {
  const struct {
    const char* name;
    uint32_t size_field;
    RelocRegion table;
    bool ok;
    size_t blocks;
  } cases[] = {
      {"header only", 8, {0x40, 8}, true, 1},
      {"trailing bytes", 8, {0x40, 12}, false, 1},
      {"size not a multiple of 4", 10, {0x40, 12}, false, 1},
      {"size below a header", 4, {0x40, 8}, false, 1},
      {"size past the table", 16, {0x40, 12}, false, 1},
      {"table past the image", 8, {0xF8, 16}, false, 0},
      {"empty table", 8, {0x40, 0}, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> image(0x100);
    Store32(image, 0x44, c.size_field);
    std::vector<uint32_t> blocks = {1, 2, 3};
    EXPECT_EQ(ListRelocationBlocks(image, c.table, &blocks), c.ok);
    EXPECT_EQ(blocks.size(), c.blocks);
  }
}

TEST_F(RelocWin32Test, HeaderOnlyBlockHoldsNoReference) {
  std::vector<uint8_t> image(0x100);
  Store32(image, 0x44, 8);
  std::vector<uint32_t> blocks;
  ASSERT_TRUE(ListRelocationBlocks(image, {0x40, 8}, &blocks));
  Win32RelocScanner scanner(RelocUnitWalker(image, {0x40, 8}, blocks, 0, 0x100),
                            kRelocTypeHighLow, kTargetBound, map_);
  EXPECT_EQ(scanner.Next(), std::nullopt);
}

TEST_F(RelocWin32Test, TenByteBlockIsWalkedThoughNeverListed) {
  std::vector<uint8_t> image(0x100);
  Store32(image, 0x40, 0x3000);
  Store32(image, 0x44, 10);
  Store16(image, 0x48, 0x3010);
  std::vector<uint32_t> blocks;
  EXPECT_FALSE(ListRelocationBlocks(image, {0x40, 10}, &blocks));
  Win32RelocScanner scanner(
      RelocUnitWalker(image, {0x40, 10}, {0x40}, 0, 0x100), kRelocTypeHighLow,
      kTargetBound, map_);
  EXPECT_EQ(scanner.Next(), (Reference{0x48, 0x10}));
  EXPECT_EQ(scanner.Next(), std::nullopt);
}

TEST_F(RelocWin32Test, RewriterKeepsTargetsInsideTheBlockPage) {
  ScopedLogCapture log;
  Win32RelocRewriter rewriter(kRelocTypeHighLow, image_, blocks_, map_);
  rewriter.Put({0x2C, 0x100 + 0x3FFC});
  EXPECT_EQ(kit::LoadLittleEndian<uint16_t>(&image_[0x2C]), 0x3FFCu);
  EXPECT_TRUE(log.lines().empty());

  rewriter.Put({0x2A, 0x100 + 0x4000});
  EXPECT_EQ(kit::LoadLittleEndian<uint16_t>(&image_[0x2A]), 0u);
  EXPECT_EQ(log.last_line(), "Invalid RVA at 0000002A.");

  rewriter.Put({0x3A, 0x44});
  EXPECT_EQ(kit::LoadLittleEndian<uint16_t>(&image_[0x3A]), 0x3044u);
}

TEST_F(RelocWin32Test, RewriterWritesNothingWithoutAFittingBlock) {
  ScopedLogCapture log;
  const struct {
    const char* name;
    std::vector<uint32_t> blocks;
    uint32_t location;
  } cases[] = {
      {"empty relocation directory", {}, 0x28},
      {"no block at or below the location", {0x20}, 0x10},
      {"entry past the image end", {0x20}, 0xFF},
      {"block header past the image end", {0xFC}, 0xFE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> before = image_;
    Win32RelocRewriter rewriter(kRelocTypeHighLow, image_, c.blocks, map_);
    rewriter.Put({c.location, 0x10});
    EXPECT_EQ(image_, before);
  }
}

}  // namespace
}  // namespace varnick
