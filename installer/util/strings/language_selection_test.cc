#include "installer/util/strings/language_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/util/strings/installer_strings.h"
#include "kit/string_conversions.h"

namespace installer {
namespace {

LanguageSelection SelectFor(std::wstring_view install_language,
                            const std::vector<std::wstring>& system) {
  return SelectLanguage(LanguageCandidates(install_language, system));
}

TEST(LanguageSelectionTest, ChoosesByTagThenAliasThenPrimaryLanguage) {
  const std::vector<std::wstring> english = {L"en-US"};
  const std::vector<std::wstring> none;
  const struct {
    const wchar_t* install_language;
    std::vector<std::wstring> system;
    const wchar_t* matched;
    const wchar_t* translation;
    int32_t offset;
  } cases[] = {
      // The updater's language wins whatever the system prefers.
      {L"de", {L"fr-FR", L"en-US"}, L"de", L"de", 13},
      {L"fr-CA", english, L"fr-CA", L"fr-ca", 25},
      {L"en-AU", english, L"en-AU", L"en-gb", 15},
      {L"zh-MO", english, L"zh-MO", L"zh-tw", 80},
      {L"zh_HK", english, L"zh-HK", L"zh-hk", 79},
      // The second pass, for a candidate alone.
      {L"", {L"es-MX"}, L"es-MX", L"es-419", 18},
      {L"", {L"pt-AO"}, L"pt-AO", L"pt-br", 58},
      {L"zh-Hant-MO", none, L"zh-Hant-MO", L"zh-cn", 78},
      // Nothing matched: the tags match no translation and their primary
      // languages are not en, es, pt or zh.
      {L"de-DE", none, L"en-US", L"en-us", 16},
      {L"", {L"sw-KE", L"qps-ploc"}, L"en-US", L"en-us", 16},
      {L"", none, L"en-US", L"en-us", 16},
      // Every candidate gets its first pass before any gets its second.
      {L"es-MX", {L"fr"}, L"fr", L"fr", 24},
      {L"", {L"pt-AO", L"xx", L"zh-SG"}, L"zh-SG", L"zh-cn", 78},
      // Canonical forms meet the table's names and aliases.
      {L"iw", none, L"he", L"iw", 35},
      {L"he", none, L"he", L"iw", 35},
      {L"zh-CHS", none, L"zh-Hans", L"zh-cn", 78},
      {L"zh-cht", none, L"zh-Hant", L"zh-tw", 80},
      {L"SR-latn", none, L"sr-Latn", L"sr-latn", 67},
      {L"nb", none, L"nb", L"no", 54},
      {L"tl", none, L"tl", L"fil", 23},
      {L"es-ES", none, L"es-ES", L"es", 17},
      {L"in", none, L"id", L"id", 32},
      {L"en-us", none, L"en-US", L"en-us", 16},
  };
  for (const auto& c : cases) {
    const LanguageSelection selection = SelectFor(c.install_language, c.system);
    EXPECT_EQ(selection.matched_candidate, c.matched) << c.install_language;
    EXPECT_EQ(selection.selected_translation, c.translation)
        << c.install_language;
    EXPECT_EQ(selection.offset, c.offset) << c.install_language;
  }
}

TEST(LanguageSelectionTest, AnInstallLanguageThatIsNoTagLeavesTheChoice) {
  const std::vector<std::wstring> system = {L"fr-CA"};
  const std::wstring bad[] = {
      L"",
      L"de@x",
      std::wstring(300, L'd'),
      std::wstring(L"de") + static_cast<wchar_t>(0xD800),  // Invalid UTF-16.
      L"-",
      L"_",
  };
  for (const std::wstring& install_language : bad) {
    const std::vector<kit::LanguageTag> candidates =
        LanguageCandidates(install_language, system);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].text(), "fr-CA");
    EXPECT_EQ(SelectLanguage(candidates).offset, 25);
  }
}

TEST(LanguageSelectionTest, SystemLanguagesThatAreNoTagsAreLeftOut) {
  const std::vector<std::wstring> system = {L"", L"de_DE", L"pt-BR", L"??"};
  const std::vector<kit::LanguageTag> candidates =
      LanguageCandidates(L"", system);
  ASSERT_EQ(candidates.size(), 1u);
  EXPECT_EQ(candidates[0].text(), "pt-BR");
}

TEST(LanguageSelectionTest, EveryTranslationIsALanguageTagAtItsOffset) {
  ASSERT_EQ(kInstallerLanguages.size(), 82u);
  for (size_t i = 0; i < kInstallerLanguages.size(); ++i) {
    const std::wstring tag = kit::ASCIIToWide(kInstallerLanguages[i]);
    EXPECT_TRUE(kit::LanguageTag::Parse(tag)) << kInstallerLanguages[i];
    EXPECT_EQ(LanguageOffset(kInstallerLanguages[i]), static_cast<int32_t>(i));
    // A translation's own tag, as the system would write it, chooses it.
    EXPECT_EQ(SelectFor(tag, {}).offset, static_cast<int32_t>(i)) << tag;
  }
  EXPECT_FALSE(LanguageOffset("de-de"));
}

}  // namespace
}  // namespace installer
