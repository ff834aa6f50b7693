#include "installer/util/strings/oem_page_url_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/strings/language_selection_win.h"

namespace installer {
namespace {

// This program carries IDR_OEMPG_EN.HTML, IDR_OEMPG_DE.HTML and
// IDR_OEMPG_SR_LATN.HTML (testdata/oem_pages_test.rc).
std::wstring ProgramPath() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, length);
}

// The page's address as canonicalised: the path's backslashes and blanks are
// unsafe in a URL and escaped.
std::wstring PageUrl(const wchar_t* page) {
  std::wstring url = L"res://";
  for (wchar_t c : ProgramPath()) {
    if (c == L'\\') {
      url += L"%5C";
    } else if (c == L' ') {
      url += L"%20";
    } else {
      url.push_back(c);
    }
  }
  return url + L"/#23/" + page;
}

TEST(OemPageUrlTest, NamesTheTranslationsPageOrTheEnglishOne) {
  const struct {
    const wchar_t* translation;
    const wchar_t* page;
  } cases[] = {
      {L"de", L"IDR_OEMPG_DE.HTML"},
      {L"sr-latn", L"IDR_OEMPG_SR_LATN.HTML"},
      {L"en-us", L"IDR_OEMPG_EN.HTML"},
      {L"zh-tw", L"IDR_OEMPG_EN.HTML"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetOemPageUrlFor(c.translation), PageUrl(c.page));
}

TEST(OemPageUrlTest, TheProcessLanguagesPageIsTheOneOfItsChoice) {
  install_modes::test_support::UpdaterKeysLock lock;
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"");
  EXPECT_EQ(GetLocalizedOemPageUrl(),
            GetOemPageUrlFor(GetLanguageSelection().selected_translation));
  install_modes::SetInstallDetails(nullptr);
}

}  // namespace
}  // namespace installer
