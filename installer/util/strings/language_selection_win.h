#ifndef INSTALLER_UTIL_STRINGS_LANGUAGE_SELECTION_WIN_H_
#define INSTALLER_UTIL_STRINGS_LANGUAGE_SELECTION_WIN_H_

// The installer's language, chosen once per process from the updater's "lang"
// value for this install and the languages Windows prefers.

#include <string>

#include "installer/util/strings/language_selection.h"

namespace installer {

// The choice made now: the "lang" value of the install level in force (the
// process's install details must be set), then the thread's preferred UI
// languages with the user's and the system's fallbacks merged in.
LanguageSelection MakeLanguageSelection();

// The process's choice, made on first use (safely against concurrent first
// calls) and kept: a later change of the value or of the languages has no
// effect.
const LanguageSelection& GetLanguageSelection();

// The chosen translation's tag ("en-us").
std::wstring GetInstallerLanguageTag();

}  // namespace installer

#endif  // INSTALLER_UTIL_STRINGS_LANGUAGE_SELECTION_WIN_H_
