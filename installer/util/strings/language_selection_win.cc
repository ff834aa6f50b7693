#include "installer/util/strings/language_selection_win.h"

#include <windows.h>

#include <vector>

#include "installer/util/product_paths/client_state_strings_win.h"
#include "installer/util/strings/ui_languages_win.h"
#include "kit/logging.h"

namespace installer {

LanguageSelection MakeLanguageSelection() {
  std::wstring install_language;
  if (!ReadInstallLanguage(&install_language)) install_language.clear();
  std::vector<std::wstring> system_languages;
  if (!GetUiLanguages().GetThreadPreferredUILanguages(
          MUI_LANGUAGE_NAME | MUI_MERGE_USER_FALLBACK |
              MUI_MERGE_SYSTEM_FALLBACK,
          &system_languages)) {
    PLOG(WARNING) << "GetThreadPreferredUILanguages";
    system_languages.clear();
  }
  return SelectLanguage(LanguageCandidates(install_language, system_languages));
}

const LanguageSelection& GetLanguageSelection() {
  static const LanguageSelection* const selection =
      new LanguageSelection(MakeLanguageSelection());
  return *selection;
}

std::wstring GetInstallerLanguageTag() {
  return GetLanguageSelection().selected_translation;
}

}  // namespace installer
