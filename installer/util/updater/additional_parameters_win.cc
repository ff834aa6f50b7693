#include "installer/util/updater/additional_parameters_win.h"

#include <windows.h>

#include <string>
#include <utility>

#include "install_modes/install_level_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "kit/win/registry_key.h"

namespace installer {

namespace {

constexpr wchar_t kApValueName[] = L"ap";

LONG WriteOrDelete(const AdditionalParameters& ap) {
  kit::RegistryKey key;
  if (ap.text().has_value()) {
    LONG result =
        key.Create(install_modes::GetInstallRootKey(), GetClientStateKeyPath(),
                   KEY_WOW64_32KEY | KEY_SET_VALUE);
    if (result == ERROR_SUCCESS)
      result = key.WriteValue(kApValueName, *ap.text());
    return result;
  }
  LONG result =
      key.Open(install_modes::GetInstallRootKey(), GetClientStateKeyPath(),
               KEY_WOW64_32KEY | KEY_SET_VALUE);
  if (result == ERROR_SUCCESS) result = key.DeleteValue(kApValueName);
  // Nothing to delete is as good as deleted.
  if (result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND) {
    return ERROR_SUCCESS;
  }
  return result;
}

}  // namespace

AdditionalParameters ReadAdditionalParameters() {
  kit::RegistryKey key;
  std::wstring text;
  if (key.Open(install_modes::GetInstallRootKey(), GetClientStateKeyPath(),
               KEY_WOW64_32KEY | KEY_QUERY_VALUE) != ERROR_SUCCESS ||
      key.ReadValue(kApValueName, &text) != ERROR_SUCCESS) {
    return AdditionalParameters();
  }
  return AdditionalParameters(std::move(text));
}

bool WriteAdditionalParameters(const AdditionalParameters& ap) {
  const LONG result = WriteOrDelete(ap);
  if (result == ERROR_SUCCESS) return true;
  ::SetLastError(static_cast<DWORD>(result));
  return false;
}

}  // namespace installer
