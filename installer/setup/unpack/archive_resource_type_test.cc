#include "installer/setup/unpack/archive_resource_type.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/string_conversions.h"

namespace installer {
namespace {

TEST(ArchiveResourceTypeTest, OnlyTwoCharactersBSevenInAnyCaseAreCompressed) {
  for (const wchar_t* type : {L"B7", L"b7"}) {
    EXPECT_TRUE(IsCompressedResourceType(type)) << kit::WideToUTF8(type);
  }
  for (const wchar_t* type :
       {L"B7Z", L"b77", L"B", L"", L"7B", L"BL", L"B8", L" B7", L"RCDATA"}) {
    EXPECT_FALSE(IsCompressedResourceType(type)) << kit::WideToUTF8(type);
  }
}

}  // namespace
}  // namespace installer
