#include "kit/language_tag.h"

#include <gtest/gtest.h>

#include <string>

namespace kit {
namespace {

// The canonical text of `text`, or "none" when it is no tag.
std::string Canonical(std::wstring_view text) {
  const std::optional<LanguageTag> tag = LanguageTag::Parse(text);
  return tag ? tag->text() : "none";
}

TEST(LanguageTagTest, WellFormedTagsTakeTheConventionalCase) {
  const struct {
    const wchar_t* text;
    const char* canonical;
    const char* language;
  } cases[] = {
      {L"de", "de", "de"},
      {L"EN-us", "en-US", "en"},
      {L"fr-CA", "fr-CA", "fr"},
      {L"es-419", "es-419", "es"},
      {L"SR-LATN", "sr-Latn", "sr"},
      {L"zh-hant-tw", "zh-Hant-TW", "zh"},
      {L"fil", "fil", "fil"},
      {L"qps-ploc", "qps-Ploc", "qps"},     // Four letters are a script.
      {L"zh-min-nan", "zh-min-nan", "zh"},  // Extended languages stay.
      {L"sl-ROZAJ-biske", "sl-rozaj-biske", "sl"},
      {L"de-CH-1996", "de-CH-1996", "de"},
      {L"en-US-u-CA-gregory-X-Mine", "en-US-u-ca-gregory-x-mine", "en"},
      {L"x-Private", "x-private", ""},
      {L"abcdefgh", "abcdefgh", "abcdefgh"},
  };
  for (const auto& c : cases) {
    const std::optional<LanguageTag> tag = LanguageTag::Parse(c.text);
    ASSERT_TRUE(tag) << c.canonical;
    EXPECT_EQ(tag->text(), c.canonical);
    EXPECT_EQ(tag->language(), c.language) << c.canonical;
  }
}

TEST(LanguageTagTest, LegacyFormsTakeTheirModernNames) {
  const struct {
    const wchar_t* text;
    const char* canonical;
  } cases[] = {
      {L"zh-CHS", "zh-Hans"},
      {L"zh-cht", "zh-Hant"},
      {L"zh-chs-SG", "zh-Hans-SG"},
      {L"iw", "he"},
      {L"iw-IL", "he-IL"},
      {L"in", "id"},
      {L"JI", "yi"},
      {L"zh-chs-Hant", "zh-chs-Hant"},
      {L"yue-chs", "yue-chs"},
  };
  for (const auto& c : cases) EXPECT_EQ(Canonical(c.text), c.canonical);
}

TEST(LanguageTagTest, AnythingElseIsNoTag) {
  const std::wstring cases[] = {
      L"",
      L"de@x",
      L"de_DE",  // Callers turn underscores into hyphens first.
      L"d",
      L"abcdefghi",
      L"-de",
      L"de-",
      L"de--DE",
      L"de DE",
      L"en-US-x",
      L"x",
      L"en-a",
      L"en-a-x-foo",
      L"en-x-abcdefghi",
      L"i-klingon",
      L"en-GB-oed",
      L"12",
      L"de-DE-DE",
      L"de-\u00e4",
      std::wstring(1, static_cast<wchar_t>(0xD800)),  // A lone surrogate.
      L"de-" + std::wstring(1, static_cast<wchar_t>(0xDC00)),
      std::wstring(300, L'a'),
  };
  for (const std::wstring& text : cases) {
    EXPECT_FALSE(LanguageTag::Parse(text)) << Canonical(text);
  }
}

TEST(LanguageTagTest, TheLengthIsBoundBeforeAndAfterCanonicalisation) {
  // Eight private-use subtags of eight letters after "en-x" make 76
  // characters.
  std::wstring eights;
  for (int i = 0; i < 8; ++i) eights += L"-abcdefgh";
  const std::wstring longest = L"en-x" + eights + L"-abcdefg";
  ASSERT_EQ(longest.size(), LanguageTag::kMaxLength);
  EXPECT_TRUE(LanguageTag::Parse(longest));
  EXPECT_FALSE(LanguageTag::Parse(longest + L"h"));

  // "zh-chs" grows by one character as "zh-Hans".
  const std::wstring legacy = L"zh-chs-x" + eights + L"-abc";
  ASSERT_EQ(legacy.size(), LanguageTag::kMaxLength);
  EXPECT_FALSE(LanguageTag::Parse(legacy));
  EXPECT_TRUE(LanguageTag::Parse(legacy.substr(0, legacy.size() - 1)));
}

TEST(LanguageTagTest, TheCanonicalTextParsesToItself) {
  for (const wchar_t* text : {L"ZH-CHS-sg", L"iw", L"EN-us-POSIX", L"x-A-b"}) {
    const std::optional<LanguageTag> tag = LanguageTag::Parse(text);
    ASSERT_TRUE(tag);
    EXPECT_EQ(Canonical(std::wstring(tag->text().begin(), tag->text().end())),
              tag->text());
  }
}

}  // namespace
}  // namespace kit
