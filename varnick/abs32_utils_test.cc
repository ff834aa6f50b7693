#include "varnick/abs32_utils.h"

#include <gtest/gtest.h>

#include <vector>

namespace varnick {
namespace {

constexpr uint64_t kImageBase = 0x400000;

void Store32(std::vector<uint8_t>& image, uint32_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    image[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// One unit: offsets [0x100, 0x200) at RVAs [0x1000, 0x1100), tail up to
// 0x1200. Synthetic offsets start at 0x200.
class Abs32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(map_.Build({{0x100, 0x100, 0x1000, 0x200}}),
              AddressMapStatus::kSuccess);
  }

  AddressMap map_;
  std::vector<uint8_t> image_ = std::vector<uint8_t>(0x200);
};

TEST_F(Abs32Test, FormatReadsFormsAndWritesWithinBounds) {
  Abs32Format format(4, kImageBase);
  EXPECT_EQ(format.value(), kImageBase);
  Store32(image_, 0x1FC, 0x401010);
  EXPECT_TRUE(format.ReadAt(0x1FC, image_));
  EXPECT_EQ(format.ValueToRva(), 0x1010u);
  EXPECT_FALSE(format.ReadAt(0x1FD, image_));
  EXPECT_FALSE(format.ReadAt(0x200, image_));
  EXPECT_EQ(format.value(), 0x401010u);

  EXPECT_FALSE(format.SetValueFromRva(0x7FFFFFFF));
  EXPECT_TRUE(format.SetValueFromRva(0x7FFFFFFE));

  Abs32Format high(4, 0xFFFF0000);
  EXPECT_FALSE(high.SetValueFromRva(0x10000));  // Wraps past 4 GiB.
  EXPECT_TRUE(high.SetValueFromRva(0xFFFF));

  Abs32Format wide(8, 0x140000000);
  EXPECT_TRUE(wide.SetValueFromRva(0x1234));
  EXPECT_FALSE(wide.WriteAt(0x1F9, image_));
  EXPECT_TRUE(wide.WriteAt(0x1F8, image_));
  EXPECT_EQ(kit::LoadLittleEndian<uint64_t>(&image_[0x1F8]), 0x140001234u);
}

TEST_F(Abs32Test, ValueWithoutRva) {
  const struct {
    uint64_t value;
    uint32_t rva;
  } cases[] = {{kImageBase - 1, kNoRva},
               {kImageBase, 0},
               {kImageBase + 0x7FFFFFFE, 0x7FFFFFFE},
               {kImageBase + 0x7FFFFFFF, kNoRva}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Abs32Format format(8, kImageBase);
    std::vector<uint8_t> bytes(8);
    for (int i = 0; i < 8; ++i)
      bytes[i] = static_cast<uint8_t>(c.value >> (8 * i));
    ASSERT_TRUE(format.ReadAt(0, bytes));
    EXPECT_EQ(format.ValueToRva(), c.rva);
  }
}

TEST_F(Abs32Test, ScannerYieldsTranslatableReferencesInRange) {
  Store32(image_, 0x100, 0x401080);  // Offset 0x180.
  Store32(image_, 0x110, 0x3FFFFF);  // Below the image base.
  Store32(image_, 0x120, 0x401180);  // Tail: synthetic 0x200 + 0x1180.
  Store32(image_, 0x130, 0x402000);  // No unit.
  Store32(image_, 0x140, 0x401000);  // Offset 0x100.
  image_[0x1FE] = 0x10;              // Cut by the image end.
  const std::vector<uint32_t> locations = {0x100, 0x110, 0x120,
                                           0x130, 0x140, 0x1FE};
  Abs32Scanner scanner(image_, Abs32Format(4, kImageBase), locations, 0x100,
                       0x200, map_);
  EXPECT_EQ(scanner.Next(), (Reference{0x100, 0x180}));
  EXPECT_EQ(scanner.Next(), (Reference{0x120, 0x1380}));
  EXPECT_EQ(scanner.Next(), (Reference{0x140, 0x100}));
  EXPECT_EQ(scanner.Next(), std::nullopt);
  EXPECT_EQ(scanner.Next(), std::nullopt);

  Abs32Scanner middle(image_, Abs32Format(4, kImageBase), locations, 0x104,
                      0x140, map_);
  EXPECT_EQ(middle.Next(), (Reference{0x120, 0x1380}));
  EXPECT_EQ(middle.Next(), std::nullopt);

  std::vector<uint32_t> kept = locations;
  EXPECT_EQ(
      DropUntranslatableAbs32(image_, Abs32Format(4, kImageBase), map_, &kept),
      3u);
  EXPECT_EQ(kept, (std::vector<uint32_t>{0x100, 0x120, 0x140}));
}

TEST_F(Abs32Test, RewriterWritesAddressesThatFit) {
  Abs32Rewriter rewriter(image_, Abs32Format(4, kImageBase), map_);
  rewriter.Put({0x104, 0x180});
  EXPECT_EQ(kit::LoadLittleEndian<uint32_t>(&image_[0x104]), 0x401080u);
  rewriter.Put({0x108, 0x200 + 0x1180});  // A tail target.
  EXPECT_EQ(kit::LoadLittleEndian<uint32_t>(&image_[0x108]), 0x401180u);

  const std::vector<uint8_t> before = image_;
  rewriter.Put({0x10C, 0x80});   // Target without RVA.
  rewriter.Put({0x1FD, 0x180});  // Cut by the image end.
  EXPECT_EQ(image_, before);
}

TEST(Abs32FilterTest, DropOverlapping) {
  std::vector<uint32_t> locations = {0, 2, 4, 8};
  EXPECT_EQ(DropOverlappingAbs32(4, &locations), 1u);
  EXPECT_EQ(locations, (std::vector<uint32_t>{0, 4, 8}));
  std::vector<uint32_t> one = {5};
  EXPECT_EQ(DropOverlappingAbs32(4, &one), 0u);
  EXPECT_EQ(one, std::vector<uint32_t>{5});
}

std::vector<std::pair<size_t, size_t>> Gaps(
    const std::vector<uint8_t>& image, size_t begin, size_t end,
    const std::vector<uint32_t>& locations) {
  kit::ConstByteRange whole(image);
  Abs32GapWalker walker(whole, whole.subspan(begin, end - begin), locations, 4);
  std::vector<std::pair<size_t, size_t>> gaps;
  while (walker.Next()) {
    gaps.emplace_back(walker.gap().data() - image.data(),
                      walker.gap().data() - image.data() + walker.gap().size());
  }
  EXPECT_FALSE(walker.Next());
  return gaps;
}

TEST(Abs32GapWalkerTest, YieldsStretchesBetweenBodies) {
  const std::vector<uint8_t> image(0x200);
  using Gap = std::pair<size_t, size_t>;
  EXPECT_EQ(Gaps(image, 0x100, 0x120, {0xFE, 0x108, 0x110}),
            (std::vector<Gap>{{0x102, 0x108}, {0x10C, 0x110}, {0x114, 0x120}}));
  EXPECT_EQ(Gaps(image, 0x100, 0x120, {}), (std::vector<Gap>{{0x100, 0x120}}));
  EXPECT_EQ(Gaps(image, 0x100, 0x100, {}), std::vector<Gap>{});
  // Bodies at both ends and one running past the region's end.
  EXPECT_EQ(Gaps(image, 0x100, 0x120, {0x100, 0x108, 0x11E}),
            (std::vector<Gap>{{0x104, 0x108}, {0x10C, 0x11E}}));
}

}  // namespace
}  // namespace varnick
