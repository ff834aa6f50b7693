#include "vpn/tunnelkeep/locale_resources_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/language_tag.h"
#include "kit/path_lookup.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/windows_paths.h"
#include "vpn/tunnelkeep/testing/locale_pack_bytes.h"
#include "vpn/tunnelkeep/tunnelkeep_string_ids.h"

namespace vpn {
namespace {

using test_support::MakeLocalePack;
using test_support::WriteLocalePackFile;

// The program sits in "<scratch>\browser\vpn": the browser's packs are in
// "browser\Locales", the program's own in "browser\vpn\Locales".
class LocaleResourcesTest : public ::testing::Test {
 protected:
  enum Place { kBrowser, kOwn };

  kit::PathName ProgramDir() const { return scratch_.Append(L"browser\\vpn"); }

  // A pack whose connected toast names where it lies.
  void WritePack(Place place, const wchar_t* locale) {
    const std::wstring text = Name(place, locale);
    ASSERT_TRUE(WriteLocalePackFile(
        PackPath(place, locale), MakeLocalePack({{kToastConnectedId, text}})));
  }
  void WriteDamagedPack(Place place, const wchar_t* locale) {
    ASSERT_TRUE(WriteLocalePackFile(PackPath(place, locale), {'K', 'L'}));
  }
  static std::wstring Name(Place place, const wchar_t* locale) {
    return std::wstring(place == kBrowser ? L"browser " : L"own ") + locale;
  }

  kit::test_support::ScratchDir scratch_;
  kit::ScopedPathOverride assets_{kit::GetPathLookup(), kit::PATH_ASSETS_DIR,
                                  ProgramDir()};
  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};

 private:
  kit::PathName PackPath(Place place, const wchar_t* locale) const {
    return (place == kBrowser ? ProgramDir().DirName() : ProgramDir())
        .Append(L"Locales")
        .Append(std::wstring(locale) + L".pak");
  }
};

TEST_F(LocaleResourcesTest, TheBrowsersPackWinsThenTheProgramsThenEnglish) {
  struct Pack {
    Place place;
    const wchar_t* locale;
    bool damaged = false;
  };
  const struct {
    const char* name;
    std::vector<Pack> packs;
    const wchar_t* locale;
    const wchar_t* loaded;  // null: none
  } cases[] = {
      {"the browser's first",
       {{kBrowser, L"de-DE"}, {kOwn, L"de-DE"}, {kBrowser, L"en-US"}},
       L"de-DE",
       L"browser de-DE"},
      {"the program's own language before the browser's English",
       {{kOwn, L"de-DE"}, {kBrowser, L"en-US"}},
       L"de-DE",
       L"own de-DE"},
      {"English when the language has none",
       {{kOwn, L"en-US"}, {kBrowser, L"en-US"}, {kOwn, L"fr-FR"}},
       L"de-DE",
       L"browser en-US"},
      {"the program's English last",
       {{kOwn, L"en-US"}},
       L"fr-FR",
       L"own en-US"},
      {"a name that is no tag goes to English",
       {{kBrowser, L"de-DE"}, {kOwn, L"en-US"}},
       L"de DE",
       L"own en-US"},
      {"the tag in its canonical form",
       {{kBrowser, L"de-DE"}},
       L"DE-de",
       L"browser de-DE"},
      {"a damaged pack is passed over",
       {{kBrowser, L"de-DE", true}, {kOwn, L"de-DE"}},
       L"de-DE",
       L"own de-DE"},
      {"no pack at all", {{kOwn, L"fr-FR"}}, L"de-DE", nullptr},
      {"no English pack", {}, L"en-US", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(kit::RemoveTree(scratch_.Append(L"browser")));
    for (const Pack& pack : c.packs) {
      if (pack.damaged) {
        WriteDamagedPack(pack.place, pack.locale);
      } else {
        WritePack(pack.place, pack.locale);
      }
    }
    EXPECT_EQ(LoadLocaleResourcesFor(c.locale), c.loaded != nullptr);
    EXPECT_EQ(GetLocalizedString(kToastConnectedId), c.loaded ? c.loaded : L"");
  }
}

TEST_F(LocaleResourcesTest, ADamagedPackIsLogged) {
  WriteDamagedPack(kBrowser, L"en-US");
  WritePack(kOwn, L"en-US");
  ASSERT_TRUE(LoadLocaleResourcesFor(L"en-US"));
  EXPECT_NE(log_.text().find("Locale pack " +
                             kit::WideToUTF8(ProgramDir().DirName().value()) +
                             "\\Locales\\en-US.pak is not readable"),
            std::string::npos)
      << log_.text();
  EXPECT_EQ(GetLocalizedString(kToastConnectedId), L"own en-US");
  EXPECT_EQ(GetLocalizedString(kToastDisconnectedId), L"");
}

TEST_F(LocaleResourcesTest, TheUsersOwnLocaleIsLookedFor) {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  ASSERT_GT(::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH), 0);
  const std::optional<kit::LanguageTag> tag = kit::LanguageTag::Parse(name);
  ASSERT_TRUE(tag) << kit::WideToUTF8(name);
  const std::wstring locale = kit::UTF8ToWide(tag->text());
  if (locale != L"en-US") WritePack(kBrowser, L"en-US");
  WritePack(kOwn, locale.c_str());

  EXPECT_TRUE(LoadLocaleResources());
  EXPECT_EQ(GetLocalizedString(kToastConnectedId), Name(kOwn, locale.c_str()));
}

}  // namespace
}  // namespace vpn
