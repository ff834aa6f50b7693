#ifndef INSTALL_MODES_INSTALL_LEVEL_WIN_H_
#define INSTALL_MODES_INSTALL_LEVEL_WIN_H_

// The registry root of an install level: a system-level install keeps its
// keys under HKEY_LOCAL_MACHINE, a user-level one under HKEY_CURRENT_USER.

#include <windows.h>

namespace install_modes {

// HKEY_LOCAL_MACHINE when `system_level`, else HKEY_CURRENT_USER.
HKEY RootKeyForLevel(bool system_level);

// The root of the running install's level, as the process-wide install
// details record it; calling it before they are set ends the process.
HKEY GetInstallRootKey();

}  // namespace install_modes

#endif  // INSTALL_MODES_INSTALL_LEVEL_WIN_H_
