#include "kit/encoding/base64.h"

#include <gtest/gtest.h>

#include <vector>

namespace kit {
namespace {

std::span<const uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The test vectors of RFC 4648, section 10.
TEST(Base64EncodeTest, EncodesTheStandardVectors) {
  const struct {
    const char* input;
    const char* text;
  } kCases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(Base64Encode(BytesOf(c.input)), c.text);
}

// Every byte value at every position of a three-byte group, and every length
// of the last group: the strict decoder takes back exactly what was encoded.
TEST(Base64EncodeTest, StrictDecodingReturnsTheEncodedBytes) {
  std::string bytes;
  for (int i = 0; i < 3 * 256; ++i)
    bytes.push_back(static_cast<char>((i * 7) % 256));
  for (int extra = 0; extra < 3; ++extra) {
    const std::string text = Base64Encode(BytesOf(bytes));
    EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_EQ(Base64DecodeStrict(text), bytes) << text;
    bytes.push_back('\xa5');
  }
  EXPECT_EQ(Base64Encode(BytesOf("\xfb\xff\xbf")), "+/+/");
}

struct Case {
  const char* text;
  const char* decoded;  // nullptr: refused.
};

TEST(Base64StrictTest, DecodesOnlyCanonicalPaddedText) {
  const Case kCases[] = {
      {"", ""},
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYmFy", "foobar"},
      {"+/+/", "\xfb\xff\xbf"},
      {"Zg", nullptr},  // Padding is required.
      {"Zm8", nullptr},
      {"Zh==", nullptr},  // Left-over bits not zero.
      {"Zm9=", nullptr},
      {"Zg=a", nullptr},  // "=" only at the end.
      {"Z===", nullptr},
      {"====", nullptr},
      {"Zm9v\n", nullptr},  // No white space.
      {"Zm 9v", nullptr},
      {"Zm-_", nullptr},  // Not the URL alphabet.
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    std::optional<std::string> decoded = Base64DecodeStrict(c.text);
    if (c.decoded == nullptr) {
      EXPECT_FALSE(decoded.has_value());
    } else {
      EXPECT_EQ(decoded, c.decoded);
    }
  }
}

TEST(Base64StrictTest, DecodesAWireguardKey) {
  std::optional<std::string> key =
      Base64DecodeStrict("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
  ASSERT_TRUE(key.has_value());
  ASSERT_EQ(key->size(), 32u);
  for (size_t i = 0; i < key->size(); ++i)
    EXPECT_EQ(static_cast<unsigned char>((*key)[i]), i);
}

}  // namespace
}  // namespace kit
