#include "installer/util/strings/language_selection_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/strings/testing/fake_ui_languages_win.h"
#include "installer/util/strings/ui_languages_win.h"

namespace installer {
namespace {

using install_modes::test_support::DeleteTree;
using install_modes::test_support::UpdaterKeysLock;
using install_modes::test_support::WriteValue;
using test_support::FakeUiLanguages;

constexpr DWORD kMergedLanguageNames =
    MUI_LANGUAGE_NAME | MUI_MERGE_USER_FALLBACK | MUI_MERGE_SYSTEM_FALLBACK;

// A user-level dev install whose ClientState key starts and ends absent, and
// system languages from a fake.
class LanguageSelectionWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kDevIndex,
                                                   L"dev");
    RemoveKeys();
  }
  void TearDown() override {
    RemoveKeys();
    install_modes::SetInstallDetails(nullptr);
  }

  static void RemoveKeys() {
    DeleteTree(HKEY_CURRENT_USER, GetClientStateKeyPath());
  }
  // The "lang" value as the units given, terminated.
  static void WriteLang(const std::wstring& units) {
    ASSERT_TRUE(
        WriteValue(HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetClientStateKeyPath(),
                   L"lang", REG_SZ, units.c_str(),
                   static_cast<DWORD>((units.size() + 1) * sizeof(wchar_t))));
  }

  UpdaterKeysLock lock_;
  FakeUiLanguages system_languages_;
  ScopedUiLanguagesOverride languages_override_{&system_languages_};
};

TEST_F(LanguageSelectionWinTest, TheUpdatersLanguageComesBeforeTheSystems) {
  WriteLang(L"zh_HK");
  system_languages_.Answer({L"fr-CA", L"en-US"});
  const LanguageSelection selection = MakeLanguageSelection();
  EXPECT_EQ(selection.matched_candidate, L"zh-HK");
  EXPECT_EQ(selection.selected_translation, L"zh-hk");
  EXPECT_EQ(selection.offset, 79);
  EXPECT_EQ(system_languages_.last_flags(), kMergedLanguageNames);
}

TEST_F(LanguageSelectionWinTest, WithoutALanguageValueTheSystemDecides) {
  system_languages_.Answer({L"de-DE", L"es-MX"});
  const LanguageSelection selection = MakeLanguageSelection();
  EXPECT_EQ(selection.matched_candidate, L"es-MX");
  EXPECT_EQ(selection.offset, 18);
}

TEST_F(LanguageSelectionWinTest, ALanguageValueThatIsNoTagIsSkipped) {
  system_languages_.Answer({L"fr-CA"});
  const std::wstring bad[] = {
      L"", L"de@x", std::wstring(300, L'd'),
      std::wstring(L"de-") + static_cast<wchar_t>(0xDC00),  // Invalid UTF-16.
  };
  for (const std::wstring& value : bad) {
    WriteLang(value);
    const LanguageSelection selection = MakeLanguageSelection();
    EXPECT_EQ(selection.matched_candidate, L"fr-CA");
    EXPECT_EQ(selection.offset, 25);
  }
}

TEST_F(LanguageSelectionWinTest, FailingSystemLanguagesLeaveTheValueOrEnglish) {
  system_languages_.Fail(ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MakeLanguageSelection().offset, 16);
  EXPECT_EQ(MakeLanguageSelection().matched_candidate, L"en-US");
  WriteLang(L"pt-AO");
  EXPECT_EQ(MakeLanguageSelection().offset, 58);
}

TEST_F(LanguageSelectionWinTest, TheProcessChoosesOnceAndKeepsItsChoice) {
  system_languages_.Answer({L"de"});
  const LanguageSelection& first = GetLanguageSelection();
  const LanguageSelection kept = first;
  system_languages_.Answer({L"fr-CA"});
  WriteLang(L"ja");
  const LanguageSelection& again = GetLanguageSelection();
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again.offset, kept.offset);
  EXPECT_EQ(again.selected_translation, kept.selected_translation);
  EXPECT_EQ(GetInstallerLanguageTag(), kept.selected_translation);
  // Made here unless an earlier test of this process made it.
  ASSERT_LE(system_languages_.calls(), 1);
  if (system_languages_.calls() == 1) {
    EXPECT_EQ(kept.offset, 13);
  }
}

TEST(RealUiLanguagesTest, WindowsNamesItsPreferredLanguagesAsTags) {
  std::vector<std::wstring> languages;
  ASSERT_TRUE(GetRealUiLanguages().GetThreadPreferredUILanguages(
      kMergedLanguageNames, &languages));
  ASSERT_FALSE(languages.empty());
  for (const std::wstring& language : languages)
    EXPECT_TRUE(kit::LanguageTag::Parse(language)) << language;
}

}  // namespace
}  // namespace installer
