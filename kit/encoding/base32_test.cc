#include "kit/encoding/base32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit {
namespace {

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The test vectors of RFC 4648, section 10.
TEST(Base32Test, EncodesTheStandardVectors) {
  struct Case {
    std::string input, padded, unpadded;
  };
  const Case cases[] = {
      {"", "", ""},
      {"f", "MY======", "MY"},
      {"fo", "MZXQ====", "MZXQ"},
      {"foo", "MZXW6===", "MZXW6"},
      {"foob", "MZXW6YQ=", "MZXW6YQ"},
      {"fooba", "MZXW6YTB", "MZXW6YTB"},
      {"foobar", "MZXW6YTBOI======", "MZXW6YTBOI"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base32Encode(Bytes(c.input), Base32EncodePolicy::kIncludePadding),
              c.padded)
        << c.input;
    EXPECT_EQ(Base32Encode(Bytes(c.input), Base32EncodePolicy::kOmitPadding),
              c.unpadded)
        << c.input;
  }
}

TEST(Base32Test, SixteenBytesGiveTwentySixCharacters) {
  std::vector<uint8_t> digest(16, 0xFF);
  EXPECT_EQ(Base32Encode(digest, Base32EncodePolicy::kOmitPadding),
            std::string(25, '7') + "4");
  EXPECT_EQ(Base32Encode(digest, Base32EncodePolicy::kIncludePadding).size(),
            32u);
}

TEST(Base32DeathTest, UnknownPolicyEndsTheProcess) {
  EXPECT_DEATH(Base32Encode({}, static_cast<Base32EncodePolicy>(2)),
               "padding policy");
}

}  // namespace
}  // namespace kit
