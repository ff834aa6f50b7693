#ifndef INSTALLER_UTIL_STRINGS_LANGUAGE_SELECTION_H_
#define INSTALLER_UTIL_STRINGS_LANGUAGE_SELECTION_H_

// The choice of the installer's language among its translations, from the
// languages the updater and the system prefer. Platform-free: the Windows side
// only gathers the candidates.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/language_tag.h"

namespace installer {

struct LanguageSelection {
  // The canonical tag of the candidate that chose the translation, or "en-US"
  // when none did.
  std::wstring matched_candidate;
  // The translation's tag as the language list writes it ("fr-ca").
  std::wstring selected_translation;
  // Its position in the language list: the offset of its texts from a
  // message id.
  int32_t offset = 0;
};

// The candidates in order of preference: the updater's "lang" value when it
// is not empty, read with "_" as "-", then the system's languages in the
// order given. A text that is no language tag is left out.
std::vector<kit::LanguageTag> LanguageCandidates(
    std::wstring_view install_language,
    std::span<const std::wstring> system_languages);

// The first candidate whose lower-cased tag is a translation's, or one of the
// aliases of a translation, chooses it. Otherwise the first candidate whose
// primary language is en, es, pt or zh chooses en-us, es-419, pt-br or zh-cn.
// Otherwise en-us is chosen for "en-US".
LanguageSelection SelectLanguage(std::span<const kit::LanguageTag> candidates);

// The position of `translation` ("de") in the language list, or nothing.
std::optional<int32_t> LanguageOffset(std::string_view translation);

}  // namespace installer

#endif  // INSTALLER_UTIL_STRINGS_LANGUAGE_SELECTION_H_
