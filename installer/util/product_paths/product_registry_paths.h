#ifndef INSTALLER_UTIL_PRODUCT_PATHS_PRODUCT_REGISTRY_PATHS_H_
#define INSTALLER_UTIL_PRODUCT_PATHS_PRODUCT_REGISTRY_PATHS_H_

// The running mode's registry key paths and directory name, and the icon
// reference the installer writes to the registry. Each call builds its text
// from the process-wide install details, which must be set; the hive and the
// registry view are the caller's.

#include <cstdint>
#include <string>
#include <string_view>

namespace installer {

// "nimbrook\Kestrav" and the mode's install suffix ("nimbrook\Kestrav-Beta").
std::wstring GetProductInstallSubDirectory();

// "Software\" and the product directory name
// ("Software\nimbrook\Kestrav-Beta").
std::wstring GetProductRegistryPath();

// The updater's keys of the mode's app GUID.
std::wstring GetClientsKeyPath();
std::wstring GetClientStateKeyPath();
std::wstring GetClientStateMediumKeyPath();

// "Software\Microsoft\Windows\CurrentVersion\Uninstall\nimbrook Kestrav" and
// the mode's install suffix.
std::wstring GetUninstallRegistryPath();

// "Software\Microsoft\Active Setup\Installed Components\" and the mode's
// Active Setup GUID.
std::wstring GetActiveSetupPath();

// `path`, a comma and `index` in decimal ("D:\x\kestrav.exe,-1").
std::wstring BuildIconPath(std::wstring_view path, int32_t index);

}  // namespace installer

#endif  // INSTALLER_UTIL_PRODUCT_PATHS_PRODUCT_REGISTRY_PATHS_H_
