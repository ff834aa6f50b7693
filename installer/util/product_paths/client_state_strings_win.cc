#include "installer/util/product_paths/client_state_strings_win.h"

#include "install_modes/install_level_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "kit/win/registry_key.h"

namespace installer {

bool ReadClientStateString(HKEY root_key, const wchar_t* value_name,
                           std::wstring* value) {
  kit::RegistryKey key(root_key, GetClientStateKeyPath(),
                       KEY_WOW64_32KEY | KEY_QUERY_VALUE);
  return key.Valid() && key.ReadValue(value_name, value) == ERROR_SUCCESS;
}

bool ReadInstallLanguage(std::wstring* language) {
  return ReadClientStateString(install_modes::GetInstallRootKey(), L"lang",
                               language);
}

bool ReadBrand(std::wstring* brand) {
  return ReadClientStateString(install_modes::GetInstallRootKey(), L"brand",
                               brand);
}

bool ReadReactivationBrand(std::wstring* brand) {
  return ReadClientStateString(HKEY_CURRENT_USER, L"reactivationbrand", brand);
}

}  // namespace installer
