#include "install_modes/install_level_win.h"

#include "install_modes/install_util.h"

namespace install_modes {

HKEY RootKeyForLevel(bool system_level) {
  return system_level ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

HKEY GetInstallRootKey() { return RootKeyForLevel(IsSystemInstall()); }

}  // namespace install_modes
