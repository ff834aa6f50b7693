#include "installer/util/operations/msi_packed_guid.h"

#include <gtest/gtest.h>

#include <string>

namespace installer {
namespace {

TEST(MsiPackedGuidTest, PacksTheGroupsAsTheInstallerRegistryFilesThem) {
  EXPECT_EQ(GuidToMsiPackedString(L"01234567-89AB-CDEF-0123-456789ABCDEF"),
            L"76543210BA98FEDC1032547698BADCFE");
  // Letter case is kept, digit by digit.
  EXPECT_EQ(GuidToMsiPackedString(L"0f3a7c21-5B6d-4E8f-9a0B-1c2D3e4F5a6B"),
            L"12c7a3f0d6B5f8E4a9B0c1D2e3F4a5B6");
}

TEST(MsiPackedGuidTest, AnythingButAPlainGuidGivesNothing) {
  const std::wstring cases[] = {
      L"",
      L"01234567-89AB-CDEF-0123-456789ABCDE",
      L"01234567-89AB-CDEF-0123-456789ABCDEF0",
      L"{01234567-89AB-CDEF-0123-456789ABCD}",
      L"{01234567-89AB-CDEF-0123-456789ABCDEF}",
      L"0123456-789AB-CDEF-0123-456789ABCDEF",
      L"01234567-89AB-CDEF-01234-56789ABCDEF",
      L"01234567089AB-CDEF-0123-456789ABCDEF",
      L"01234567-89AB-CDEF-0123-456789ABCDEG",
      L"01234567-89AB-CDEF-0123-456789ABCD\u0661F",
  };
  for (const std::wstring& text : cases) {
    EXPECT_EQ(GuidToMsiPackedString(text), L"") << text.size();
  }
}

}  // namespace
}  // namespace installer
