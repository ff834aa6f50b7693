#include "kit/win/guid_string.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

TEST(GuidStringTest, UpperCaseInBraces) {
  const GUID guid = {0x00020424,
                     0x0000,
                     0x0000,
                     {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  EXPECT_EQ(GuidToString(guid), L"{00020424-0000-0000-C000-000000000046}");
  const GUID mixed = {0xabcdef01,
                      0x2345,
                      0x6789,
                      {0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89}};
  EXPECT_EQ(GuidToString(mixed), L"{ABCDEF01-2345-6789-ABCD-EF0123456789}");
}

TEST(GuidStringTest, LowerCaseWithoutBraces) {
  const GUID guid = {0xabcdef01,
                     0x2345,
                     0x6789,
                     {0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89}};
  EXPECT_EQ(GuidToLowerCaseString(guid),
            L"abcdef01-2345-6789-abcd-ef0123456789");
  const GUID small = {0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 0x4}};
  EXPECT_EQ(GuidToLowerCaseString(small),
            L"00000001-0002-0003-0000-000000000004");
}

}  // namespace
}  // namespace kit
