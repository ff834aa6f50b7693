#include "installer/util/operations/installer_result_win.h"

#include <windows.h>

#include "install_modes/install_level_win.h"
#include "installer/util/operations/install_status.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/strings/localized_strings_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "kit/string_conversions.h"
#include "kit/win/registry_key.h"

namespace installer {
void AddInstallerResultItems(bool system_level, const std::wstring& state_key,
                             int32_t status, int32_t message_id,
                             const std::optional<std::wstring>& launch_command,
                             WorkItemList* list) {
  const HKEY root = install_modes::RootKeyForLevel(system_level);
  list->AddCreateRegKeyWorkItem(root, state_key, KEY_WOW64_32KEY);
  list->AddSetRegDwordValueWorkItem(root, state_key, KEY_WOW64_32KEY,
                                    L"InstallerResult",
                                    InstallStatusIsSuccess(status) ? 0 : 1,
                                    /*overwrite=*/true);
  list->AddSetRegDwordValueWorkItem(root, state_key, KEY_WOW64_32KEY,
                                    L"InstallerError",
                                    static_cast<DWORD>(status),
                                    /*overwrite=*/true);
  if (message_id != 0) {
    list->AddSetRegStringValueWorkItem(
        root, state_key, KEY_WOW64_32KEY, L"InstallerResultUIString",
        LoadLocalizedString(message_id), /*overwrite=*/true);
  }
  if (launch_command && !launch_command->empty()) {
    list->AddSetRegStringValueWorkItem(root, state_key, KEY_WOW64_32KEY,
                                       L"InstallerSuccessLaunchCmdLine",
                                       *launch_command, /*overwrite=*/true);
  }
}

void WriteInstallerProgress(bool system_level, const std::wstring& key_path,
                            uint32_t stage) {
  kit::RegistryKey key;
  if (key.Create(install_modes::RootKeyForLevel(system_level), key_path,
                 KEY_WOW64_32KEY | KEY_SET_VALUE) == ERROR_SUCCESS) {
    key.WriteDwordValue(L"InstallerProgress", stage);
  }
}

bool SetEulaAcceptedValue(bool accepted) {
  kit::RegistryKey key;
  return key.Create(HKEY_LOCAL_MACHINE, GetClientStateMediumKeyPath(),
                    KEY_WOW64_32KEY | KEY_SET_VALUE) == ERROR_SUCCESS &&
         key.WriteDwordValue(L"eulaaccepted", accepted ? 1 : 0) ==
             ERROR_SUCCESS;
}

std::optional<kit::VersionNumber> GetDowngradeVersion() {
  const kit::RegistryKey key(install_modes::GetInstallRootKey(),
                             GetClientStateKeyPath(),
                             KEY_WOW64_32KEY | KEY_QUERY_VALUE);
  std::wstring text;
  if (!key.Valid() ||
      key.ReadValue(L"DowngradeVersion", &text) != ERROR_SUCCESS ||
      text.empty()) {
    return std::nullopt;
  }
  const kit::VersionNumber version(kit::WideToUTF8(text));
  if (!version.IsValid()) return std::nullopt;
  return version;
}

}  // namespace installer
