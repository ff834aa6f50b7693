#include "installer/setup/crx3/crx3_id.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace installer {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(CrxIdTest, HashBytesBecomeLettersHighHalfFirst) {
  const std::vector<uint8_t> hash = {
      0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC,
      0xBA, 0x98, 0x76, 0x54, 0x32, 0x10, 0xFF, 0xFF};  // Bytes past 16 are not
                                                        // part of the id.
  EXPECT_EQ(ComputeCrxIdFromHash(hash), "abcdefghijklmnopponmlkjihgfedcba");
}

TEST(CrxIdTest, HashShorterThanAnIdStopsTheProcess) {
  const std::vector<uint8_t> hash(15, 0);
  EXPECT_DEATH(ComputeCrxIdFromHash(hash), "Check failed");
}

TEST(CrxIdTest, KeyIdIsTheIdOfItsSha256) {
  EXPECT_EQ(ComputeCrxIdFromKey({}), "odlameecjipmbmbejkplpemijjgpljce");
  EXPECT_EQ(ComputeCrxIdFromKey(Bytes("key bytes")),
            "bfpkldijgagcndfjpmaghibkjnimifbh");
}

TEST(CrxIdTest, HexTextBecomesLetters) {
  EXPECT_EQ(HashToHexString("0123456789abcdefABCDEF"),
            "abcdefghijklmnopklmnop");
  EXPECT_EQ(HashToHexString("0g-9"), "aaaj");  // Not a hex digit: "a".
  EXPECT_EQ(HashToHexString(""), "");
}

}  // namespace
}  // namespace installer
