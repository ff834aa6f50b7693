#include "kit/win/random_guid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <set>
#include <string>

#include "kit/string_conversions.h"
#include "kit/win/guid_string.h"

namespace kit {
namespace {

TEST(RandomGuidTest, IsVersionFourWithTheStandardVariant) {
  const std::regex version_four(
      "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  for (int i = 0; i < 64; ++i) {
    const std::string text =
        WideToUTF8(GuidToLowerCaseString(GenerateRandomGuid()));
    EXPECT_TRUE(std::regex_match(text, version_four)) << text;
  }
}

TEST(RandomGuidTest, RepeatsNone) {
  std::set<std::wstring> seen;
  for (int i = 0; i < 1000; ++i) {
    EXPECT_TRUE(seen.insert(GuidToString(GenerateRandomGuid())).second);
  }
}

TEST(RandomGuidTest, RandomNumbersRepeatNone) {
  std::set<uint64_t> seen;
  for (int i = 0; i < 1000; ++i) {
    EXPECT_TRUE(seen.insert(GenerateRandomUint64()).second);
  }
}

}  // namespace
}  // namespace kit
