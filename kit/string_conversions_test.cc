#include "kit/string_conversions.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

TEST(StringConversionsTest, RoundTripsEveryPlane) {
  const std::string utf8 =
      "a\xc3\xbc\xe6\xbc\xa2\xf0\x9f\x98\x80z";  // a ü 漢 😀 z
  std::wstring wide;
  ASSERT_TRUE(UTF8ToWideStrict(utf8, &wide));
  EXPECT_EQ(wide, L"a\u00fc\u6f22\U0001F600z");
  std::string back;
  ASSERT_TRUE(WideToUTF8Strict(wide, &back));
  EXPECT_EQ(back, utf8);
}

TEST(StringConversionsTest, ReplacesMalformedInput) {
  struct Case {
    std::string utf8;
    std::wstring wide;
  } cases[] = {
      {"\xff", L"\uFFFD"},
      {"a\xc3", L"a\uFFFD"},                              // Truncated sequence.
      {"\xc0\xaf", L"\uFFFD\uFFFD"},                      // Overlong slash.
      {"\xed\xa0\x80", L"\uFFFD\uFFFD\uFFFD"},            // Encoded surrogate.
      {"\xf4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // Above U+10FFFF.
  };
  for (const Case& c : cases) {
    std::wstring wide;
    EXPECT_FALSE(UTF8ToWideStrict(c.utf8, &wide));
    EXPECT_EQ(wide, c.wide);
  }
  std::wstring lone_surrogate(1, static_cast<wchar_t>(0xD800));
  std::string utf8;
  EXPECT_FALSE(WideToUTF8Strict(lone_surrogate, &utf8));
  EXPECT_EQ(utf8, "\xef\xbf\xbd");
}

TEST(StringConversionsTest, CaseInsensitiveAsciiHelpers) {
  EXPECT_TRUE(EqualsCaseInsensitiveASCII(L"Application", L"APPLICATION"));
  EXPECT_FALSE(
      EqualsCaseInsensitiveASCII(L"\u00fc", L"\u00dc"));  // ASCII only.
  EXPECT_TRUE(StartsWithCaseInsensitiveASCII(L"C:\\Program", L"c:\\"));
  EXPECT_TRUE(
      EndsWithCaseInsensitiveASCII(L"x\\Application", L"\\APPLICATION"));
  EXPECT_FALSE(EndsWithCaseInsensitiveASCII(L"on", L"\\application"));
  EXPECT_EQ(ToLowerASCII(std::string("AbC-\xc3\x9c")), "abc-\xc3\x9c");
}

}  // namespace
}  // namespace kit
