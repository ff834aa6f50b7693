#include "installer/setup/work_list/brand_code.h"

#include <gtest/gtest.h>

#include <string>

namespace installer {
namespace {

struct BrandCase {
  const wchar_t* brand;
  bool managed;
  const wchar_t* expected;  // Empty: no change.
};

TEST(BrandCodeTest, EnterpriseTranslationGoesBothWaysAndOnlyOnExactCodes) {
  const BrandCase kCases[] = {
      {L"NBKA", true, L"NBKE"},
      {L"NBKC", true, L"NBKG"},
      {L"NBKE", false, L"NBKA"},
      {L"NBKG", false, L"NBKC"},
      // Already in the form the machine wants.
      {L"NBKE", true, L""},
      {L"NBKA", false, L""},
      // Case, length and unknown codes never match.
      {L"nbka", true, L""},
      {L"NBKAX", true, L""},
      {L"NBK", true, L""},
      {L"", true, L""},
      {L"ZZZZ", false, L""},
  };
  for (const BrandCase& c : kCases) {
    EXPECT_EQ(TranslateBrandCodeForEnterprise(c.brand, c.managed),
              std::wstring(c.expected))
        << c.brand << " managed=" << c.managed;
  }
}

TEST(BrandCodeTest, CloudManagementSwapsThePrefixAndKeepsTheFourthLetter) {
  const BrandCase kCases[] = {
      {L"NBAQ", true, L"NMAQ"},
      {L"NBLZ", true, L"NMLZ"},
      {L"NMAQ", false, L"NBAQ"},
      {L"NMLZ", false, L"NBLZ"},
      // The other direction's prefix is left alone.
      {L"NMAQ", true, L""},
      {L"NBAQ", false, L""},
      // The exempt code keeps its prefix, its managed twin still goes back.
      {L"NBAX", true, L""},
      {L"NMAX", false, L"NBAX"},
      // Only four-letter brands, case-sensitive prefixes.
      {L"NBA", true, L""},
      {L"NBAQQ", true, L""},
      {L"nbaq", true, L""},
      {L"", false, L""},
      {L"ZZZZ", true, L""},
  };
  for (const BrandCase& c : kCases) {
    EXPECT_EQ(TransformCloudManagementBrandCode(c.brand, c.managed),
              std::wstring(c.expected))
        << c.brand << " managed=" << c.managed;
  }
}

}  // namespace
}  // namespace installer
