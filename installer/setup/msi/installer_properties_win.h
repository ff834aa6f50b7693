#ifndef INSTALLER_SETUP_MSI_INSTALLER_PROPERTIES_WIN_H_
#define INSTALLER_SETUP_MSI_INSTALLER_PROPERTIES_WIN_H_

// Windows Installer's own record of a package's display version, size and
// install date, brought up to the version setup has just installed.

#include <windows.h>

#include <cstdint>
#include <string>

namespace installer {

// Replaces "DisplayVersion", "EstimatedSize" (deleted when `estimated_size`
// is 0) and "InstallDate" (today) under HKLM's `key_path` in the `view` bits
// (KEY_WOW64_64KEY or KEY_WOW64_32KEY). A value is only ever replaced: one
// that Windows Installer did not write is reported, never created. Returns
// the key's open error, else the first of the three values' errors, else 0.
LONG UpdateInstallerProperties(const std::wstring& key_path, REGSAM view,
                               const std::wstring& display_version,
                               uint32_t estimated_size);

// Updates the package `product_code` ("01234567-89AB-CDEF-0123-456789ABCDEF",
// no braces) under its InstallProperties key (64-bit view) and its uninstall
// key (64-bit, then 32-bit view; both are tried). 0 when the InstallProperties
// key and the uninstall key in at least one view were updated. Anything but a
// GUID in that form gives ERROR_INVALID_PARAMETER before any key is opened,
// as the code becomes part of the key paths.
LONG OverwriteMsiInstallerProperties(const std::wstring& product_code,
                                     const std::wstring& display_version,
                                     uint32_t estimated_size);

}  // namespace installer

#endif  // INSTALLER_SETUP_MSI_INSTALLER_PROPERTIES_WIN_H_
