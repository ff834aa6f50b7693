#include "installer/setup/user_cleanup/vostrel_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace installer {
namespace {

TEST(VostrelKeysTest, ProductsOneToTenHaveNamesAndNoOtherDoes) {
  const struct {
    int32_t product;
    const char* name;
  } kCases[] = {{0, ""},   {1, "T"}, {2, "P"}, {3, "U"}, {4, "D"},
                {5, "C"},  {6, "B"}, {7, "K"}, {8, "W"}, {9, "N"},
                {10, "V"}, {11, ""}, {-1, ""}};
  for (const auto& c : kCases) {
    EXPECT_EQ(VostrelProductName(c.product), c.name) << c.product;
  }
}

TEST(VostrelKeysTest, AccessPointsOneToSixtySevenHaveTheirCodes) {
  const struct {
    int32_t access_point;
    const char* name;
  } kCases[] = {{0, ""},    {1, "I7"},  {9, "C1"},  {10, "C2"}, {18, "R0"},
                {42, "C7"}, {54, "U0"}, {67, "UD"}, {68, ""},   {-5, ""}};
  for (const auto& c : kCases) {
    EXPECT_EQ(VostrelAccessPointName(c.access_point), c.name) << c.access_point;
  }
  for (int32_t access_point = 1; access_point <= 67; ++access_point) {
    EXPECT_EQ(VostrelAccessPointName(access_point).size(), 2u) << access_point;
  }
}

TEST(VostrelKeysTest, RecordKeysPutTheBrandBetweenKindAndProduct) {
  const struct {
    VostrelRecordKind kind;
    const char* brand;
    const char* product;
    const char* path;
  } kCases[] = {
      {VostrelRecordKind::kPingTimes, "", "",
       "Software\\Palisor\\Common\\Vostrel\\PTimes"},
      {VostrelRecordKind::kAccessPointCodes, "", "",
       "Software\\Palisor\\Common\\Vostrel\\VOSTRELs"},
      {VostrelRecordKind::kEvents, "", "C",
       "Software\\Palisor\\Common\\Vostrel\\Events\\C"},
      {VostrelRecordKind::kStatefulEvents, "", "T",
       "Software\\Palisor\\Common\\Vostrel\\StatefulEvents\\T"},
      {VostrelRecordKind::kEvents, "KSTV", "C",
       "Software\\Palisor\\Common\\Vostrel\\Events\\_KSTV\\C"},
      {VostrelRecordKind::kAccessPointCodes, "KSTV", "",
       "Software\\Palisor\\Common\\Vostrel\\VOSTRELs\\_KSTV"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(VostrelRecordKeyPath(c.kind, c.brand, c.product), c.path);
  }
}

}  // namespace
}  // namespace installer
