#include "varnick/address_map.h"

#include <gtest/gtest.h>

#include <vector>

namespace varnick {
namespace {

using Units = std::vector<AddressMapUnit>;

struct BuildCase {
  const char* name;
  Units units;
  AddressMapStatus status;
  Units expected;  // By offset, when the build succeeds.
};

TEST(AddressMapTest, BuildNormalisesOrRejects) {
  const BuildCase cases[] = {
      {"more file bytes than memory are cut",
       {{0x400, 0x300, 0x1000, 0x200}},
       AddressMapStatus::kSuccess,
       {{0x400, 0x200, 0x1000, 0x200}}},
      {"no memory size disappears",
       {{0x400, 0x200, 0x1000, 0}},
       AddressMapStatus::kSuccess,
       {}},
      {"identical units become one",
       {{0x400, 0x200, 0x1000, 0x200}, {0x400, 0x200, 0x1000, 0x200}},
       AddressMapStatus::kSuccess,
       {{0x400, 0x200, 0x1000, 0x200}}},
      {"overlap with the same shift merges",
       {{0x400, 0x200, 0x1000, 0x200}, {0x500, 0x200, 0x1100, 0x200}},
       AddressMapStatus::kSuccess,
       {{0x400, 0x300, 0x1000, 0x300}}},
      {"touching units with different shifts stay apart",
       {{0x800, 0x100, 0x1100, 0x100}, {0x400, 0x100, 0x1000, 0x100}},
       AddressMapStatus::kSuccess,
       {{0x400, 0x100, 0x1000, 0x100}, {0x800, 0x100, 0x1100, 0x100}}},
      {"overlap with different shifts",
       {{0x400, 0x200, 0x1000, 0x200}, {0x800, 0x200, 0x1100, 0x200}},
       AddressMapStatus::kBadOverlap,
       {}},
      {"file ranges overlap after the merge",
       {{0x400, 0x200, 0x1000, 0x200}, {0x500, 0x200, 0x3000, 0x200}},
       AddressMapStatus::kBadOverlap,
       {}},
      {"overlapping units whose tails disagree",
       {{0x400, 0x100, 0x1000, 0x200}, {0x400, 0x180, 0x1000, 0x300}},
       AddressMapStatus::kBadTailOverlap,
       {}},
      {"offset range ends at 0x80000000",
       {{0x7FFFFF00, 0x100, 0x1000, 0x100}},
       AddressMapStatus::kRangeOverflow,
       {}},
      {"RVA range ends at 0x80000000",
       {{0x400, 0x100, 0x7FFFFF00, 0x100}},
       AddressMapStatus::kRangeOverflow,
       {}},
      {"bounds that just fit",
       {{0x3FFFFF00, 0x100, 0x3FFFFE00, 0x1FF}},
       AddressMapStatus::kSuccess,
       {{0x3FFFFF00, 0x100, 0x3FFFFE00, 0x1FF}}},
      {"RVA bound one too large",
       {{0x3FFFFF00, 0x100, 0x3FFFFE00, 0x200}},
       AddressMapStatus::kSyntheticBaseTooLarge,
       {}},
  };
  for (const BuildCase& test : cases) {
    SCOPED_TRACE(test.name);
    AddressMap map;
    EXPECT_EQ(map.Build(test.units), test.status);
    EXPECT_EQ(map.units_by_offset(), test.expected);
  }
}

// A unit without file bytes that starts where another unit's bytes start
// overlaps it only when it comes after it in RVA order, however many units the
// map has.
TEST(AddressMapTest, OffsetTiesKeepTheRvaOrder) {
  for (const bool empty_unit_first : {true, false}) {
    SCOPED_TRACE(empty_unit_first);
    std::vector<AddressMapUnit> units;
    for (uint32_t i = 0; i < 20; ++i) {
      units.push_back({0x10000 + i * 0x200, 0x100, 0x20000 + i * 0x200, 0x100});
    }
    units.push_back({0x400, 0x200, 0x1000, 0x200});
    units.push_back({0x400, 0, empty_unit_first ? 0x500u : 0x5000u, 0x100});
    AddressMap map;
    EXPECT_EQ(map.Build(units), empty_unit_first
                                    ? AddressMapStatus::kSuccess
                                    : AddressMapStatus::kBadOverlap);
  }
}

TEST(AddressMapTest, FailedBuildLeavesMapEmpty) {
  AddressMap map;
  ASSERT_EQ(
      map.Build({{0x400, 0x200, 0x1000, 0x200}, {0x800, 0x200, 0x1100, 0x200}}),
      AddressMapStatus::kBadOverlap);
  EXPECT_EQ(map.synthetic_offset_base(), 0u);
  EXPECT_EQ(map.OffsetFromRva(0x1000), kNoOffset);
}

TEST(AddressMapTest, TranslatesRealAndTailAddresses) {
  AddressMap map;
  ASSERT_EQ(map.Build({{0x400, 0x200, 0x1000, 0x800}}),
            AddressMapStatus::kSuccess);
  EXPECT_EQ(map.synthetic_offset_base(), 0x600u);
  CachedRvaFromOffset to_rva(map);
  CachedOffsetFromRva to_offset(map);
  const struct {
    uint32_t offset;
    uint32_t rva;
  } offset_to_rva[] = {{0x450, 0x1050},  {0x400, 0x1000}, {0x5FF, 0x11FF},
                       {0x1D00, 0x1700}, {0x3FF, kNoRva}, {0x650, kNoRva}};
  for (const auto& c : offset_to_rva) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(map.RvaFromOffset(c.offset), c.rva);
    EXPECT_EQ(to_rva.Lookup(c.offset), c.rva);
  }
  const struct {
    uint32_t rva;
    uint32_t offset;
  } rva_to_offset[] = {{0x1050, 0x450},
                       {0x1700, 0x1D00},
                       {0x1200, 0x1800},
                       {0x1900, kNoOffset},
                       {0xFFF, kNoOffset}};
  for (const auto& c : rva_to_offset) {
    SCOPED_TRACE(c.rva);
    EXPECT_EQ(map.OffsetFromRva(c.rva), c.offset);
    EXPECT_EQ(to_offset.Lookup(c.rva), c.offset);
    EXPECT_EQ(to_offset.Covers(c.rva), c.offset != kNoOffset);
  }
  EXPECT_FALSE(to_offset.Covers(kNoRva));
}

TEST(AddressMapTest, CachedLookupsMoveBetweenUnits) {
  AddressMap map;
  ASSERT_EQ(
      map.Build({{0x400, 0x100, 0x1000, 0x100}, {0x600, 0x100, 0x3000, 0x200}}),
      AddressMapStatus::kSuccess);
  CachedRvaFromOffset to_rva(map);
  CachedOffsetFromRva to_offset(map);
  EXPECT_EQ(to_rva.Lookup(0x410), 0x1010u);
  EXPECT_EQ(to_rva.Lookup(0x610), 0x3010u);
  EXPECT_EQ(to_rva.Lookup(0x550), kNoRva);
  EXPECT_EQ(to_rva.Lookup(0x420), 0x1020u);
  // Tail RVA 0x3150 of the second unit: synthetic base 0x700.
  EXPECT_EQ(to_rva.Lookup(0x700 + 0x3150), 0x3150u);
  EXPECT_EQ(to_offset.Lookup(0x3010), 0x610u);
  EXPECT_EQ(to_offset.Lookup(0x1010), 0x410u);
  EXPECT_EQ(to_offset.Lookup(0x3150), 0x700u + 0x3150u);
  EXPECT_EQ(to_offset.Lookup(0x2000), kNoOffset);
  EXPECT_EQ(to_offset.Lookup(0x1020), 0x420u);
}

}  // namespace
}  // namespace varnick
