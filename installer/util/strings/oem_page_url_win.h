#ifndef INSTALLER_UTIL_STRINGS_OEM_PAGE_URL_WIN_H_
#define INSTALLER_UTIL_STRINGS_OEM_PAGE_URL_WIN_H_

// The address of the EULA/OEM page that the program carries, in the
// process's language, for the HTML dialog.

#include <string>
#include <string_view>

namespace installer {

// "res://<program path>/#23/IDR_OEMPG_<LANG>.HTML" for the chosen translation
// (LANG is its tag in upper case with "_" for "-": EN_US), or for the English
// page IDR_OEMPG_EN.HTML when the program carries no page of type 23 under
// that name; canonicalised with escapes for unsafe characters (as built when
// that fails). Empty when the program's path cannot be read.
std::wstring GetLocalizedOemPageUrl();

// The same for the translation `translation` ("sr-latn").
std::wstring GetOemPageUrlFor(std::wstring_view translation);

}  // namespace installer

#endif  // INSTALLER_UTIL_STRINGS_OEM_PAGE_URL_WIN_H_
