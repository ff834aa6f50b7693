#include "kit/encoding/base64_strict.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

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
    std::optional<std::string> decoded = DecodeBase64Strict(c.text);
    if (c.decoded == nullptr) {
      EXPECT_FALSE(decoded.has_value());
    } else {
      EXPECT_EQ(decoded, c.decoded);
    }
  }
}

TEST(Base64StrictTest, DecodesAWireguardKey) {
  std::optional<std::string> key =
      DecodeBase64Strict("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
  ASSERT_TRUE(key.has_value());
  ASSERT_EQ(key->size(), 32u);
  for (size_t i = 0; i < key->size(); ++i)
    EXPECT_EQ(static_cast<unsigned char>((*key)[i]), i);
}

}  // namespace
}  // namespace kit
