#ifndef INSTALLER_UTIL_PRODUCT_PATHS_CLIENT_STATE_STRINGS_WIN_H_
#define INSTALLER_UTIL_PRODUCT_PATHS_CLIENT_STATE_STRINGS_WIN_H_

// Single string values of the running mode's ClientState key, which the
// outside updater writes (32-bit registry view). An absent key and an absent
// value both read as false.

#include <windows.h>

#include <string>

namespace installer {

// The string `value_name` of the ClientState key under `root_key` (a
// predefined key).
bool ReadClientStateString(HKEY root_key, const wchar_t* value_name,
                           std::wstring* value);

// "lang" and "brand" of the install level in force (HKLM for a system-level
// install, else HKCU).
bool ReadInstallLanguage(std::wstring* language);
bool ReadBrand(std::wstring* brand);

// "reactivationbrand", always of the current user.
bool ReadReactivationBrand(std::wstring* brand);

}  // namespace installer

#endif  // INSTALLER_UTIL_PRODUCT_PATHS_CLIENT_STATE_STRINGS_WIN_H_
