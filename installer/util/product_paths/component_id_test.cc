#include "installer/util/product_paths/component_id.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace installer {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(ComponentIdTest, HashBytesBecomeLettersHighHalfFirst) {
  const std::vector<uint8_t> hash = {
      0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC,
      0xBA, 0x98, 0x76, 0x54, 0x32, 0x10, 0xFF, 0xFF};  // Bytes past 16 are not
                                                        // part of the id.
  EXPECT_EQ(ComputeComponentIdFromHash(hash),
            "abcdefghijklmnopponmlkjihgfedcba");
}

TEST(ComponentIdTest, OnlyTheFirstSixteenBytesOfAHashCount) {
  std::vector<uint8_t> a(32, 0x5A);
  std::vector<uint8_t> b = a;
  b[16] = 0x00;
  b[31] = 0xFF;
  EXPECT_EQ(ComputeComponentIdFromHash(a), ComputeComponentIdFromHash(b));
  b[15] = 0x00;
  EXPECT_NE(ComputeComponentIdFromHash(a), ComputeComponentIdFromHash(b));
}

TEST(ComponentIdTest, HashShorterThanAnIdStopsTheProcess) {
  const std::vector<uint8_t> hash(15, 0);
  EXPECT_DEATH(ComputeComponentIdFromHash(hash), "Check failed");
}

TEST(ComponentIdTest, KeyIdIsTheIdOfItsSha256) {
  struct Case {
    const char* key;
    const char* id;
  } cases[] = {
      {"", "odlameecjipmbmbejkplpemijjgpljce"},
      {"abc", "lkhibglpipabmpokebebeanofnkocccd"},
      {"key bytes", "bfpkldijgagcndfjpmaghibkjnimifbh"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComputeComponentIdFromPublicKey(Bytes(c.key)), c.id) << c.key;
}

TEST(ComponentIdTest, HexTextBecomesLetters) {
  struct Case {
    const char* hex;
    const char* letters;
  } cases[] = {
      {"0123456789abcdefABCDEF", "abcdefghijklmnopklmnop"},
      {"0f9A", "apjk"},
      {"xz", "aa"},  // Not hex digits: "a" each.
      {"0g-9", "aaaj"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HexToComponentIdAlphabet(c.hex), c.letters) << c.hex;
}

}  // namespace
}  // namespace installer
