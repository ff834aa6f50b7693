#include "vpn/tunnelkeep/status_tray/tray_theme_win.h"

#include <windows.h>

#include "kit/win/registry_key.h"

namespace vpn {

bool UsesDarkTrayIcons(bool force_dark_mode) {
  if (force_dark_mode) return true;
  const kit::RegistryKey key(
      HKEY_CURRENT_USER,
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
      KEY_QUERY_VALUE);
  DWORD light = 1;
  return key.Valid() &&
         key.ReadDwordValue(L"SystemUsesLightTheme", &light) == ERROR_SUCCESS &&
         light == 0;
}

}  // namespace vpn
