#include "installer/setup/msi/installer_properties_win.h"

#include <string_view>

#include "installer/util/operations/current_date_win.h"
#include "installer/util/operations/msi_packed_guid.h"
#include "kit/logging.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

constexpr wchar_t kInstallPropertiesPrefix[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\"
    L"S-1-5-18\\Products\\";
constexpr wchar_t kUninstallPrefix[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{";

LONG ReplaceString(kit::RegistryKey& key, const std::wstring& key_path,
                   std::wstring_view name, const std::wstring& value) {
  std::wstring old_value;
  LONG result = key.ReadValue(name, &old_value);
  if (result != ERROR_SUCCESS) {
    LOG(ERROR) << "Failed to set " << name << ": " << name
               << " not found under " << key_path;
    return result;
  }
  result = key.WriteValue(name, value);
  if (result != ERROR_SUCCESS) {
    LOG(ERROR) << "Failed to set " << name << ": " << name
               << " could not be written under " << key_path;
    return result;
  }
  VLOG(1) << "Set " << name << " at " << key_path << " to " << value << " from "
          << old_value;
  return ERROR_SUCCESS;
}

// A size of 0 means unknown, and Windows shows no size rather than 0 bytes.
LONG ReplaceEstimatedSize(kit::RegistryKey& key, const std::wstring& key_path,
                          uint32_t size) {
  DWORD old_size = 0;
  LONG result = key.ReadDwordValue(L"EstimatedSize", &old_size);
  if (result != ERROR_SUCCESS) {
    LOG(ERROR) << "Failed to set EstimatedSize: EstimatedSize not found under "
               << key_path;
    return result;
  }
  if (size == 0) {
    result = key.DeleteValue(L"EstimatedSize");
    if (result != ERROR_SUCCESS) {
      LOG(ERROR) << "Failed to delete EstimatedSize: EstimatedSize could not "
                    "be deleted under "
                 << key_path;
      return result;
    }
    VLOG(1) << "Deleted EstimatedSize at " << key_path;
    return ERROR_SUCCESS;
  }
  result = key.WriteDwordValue(L"EstimatedSize", size);
  if (result != ERROR_SUCCESS) {
    LOG(ERROR) << "Failed to set EstimatedSize: EstimatedSize could not be "
                  "written under "
               << key_path;
    return result;
  }
  VLOG(1) << "Set EstimatedSize at " << key_path << " to " << size << " from "
          << old_size;
  return ERROR_SUCCESS;
}

}  // namespace

LONG UpdateInstallerProperties(const std::wstring& key_path, REGSAM view,
                               const std::wstring& display_version,
                               uint32_t estimated_size) {
  kit::RegistryKey key;
  const LONG opened = key.Open(HKEY_LOCAL_MACHINE, key_path,
                               KEY_QUERY_VALUE | KEY_SET_VALUE | view);
  if (opened != ERROR_SUCCESS) {
    VLOG(1) << "Skipping installer properties update because registry key "
            << key_path << " does not exist in "
            << (view == KEY_WOW64_32KEY ? "32" : "64") << "bit hive";
    return opened;
  }
  const LONG version_result =
      ReplaceString(key, key_path, L"DisplayVersion", display_version);
  const LONG size_result = ReplaceEstimatedSize(key, key_path, estimated_size);
  const LONG date_result =
      ReplaceString(key, key_path, L"InstallDate", GetCurrentDate());
  for (const LONG result : {version_result, size_result, date_result}) {
    if (result != ERROR_SUCCESS) return result;
  }
  return ERROR_SUCCESS;
}

LONG OverwriteMsiInstallerProperties(const std::wstring& product_code,
                                     const std::wstring& display_version,
                                     uint32_t estimated_size) {
  const std::wstring packed = GuidToMsiPackedString(product_code);
  // The code becomes part of two key paths of an elevated run: a backslash
  // or ".." in it would reach another key.
  if (packed.empty()) {
    LOG(ERROR) << "Not overwriting installer properties: \"" << product_code
               << "\" is not a product code";
    return ERROR_INVALID_PARAMETER;
  }
  const LONG properties = UpdateInstallerProperties(
      kInstallPropertiesPrefix + packed + L"\\InstallProperties",
      KEY_WOW64_64KEY, display_version, estimated_size);
  const std::wstring uninstall = kUninstallPrefix + product_code + L"}";
  const LONG uninstall_64 = UpdateInstallerProperties(
      uninstall, KEY_WOW64_64KEY, display_version, estimated_size);
  const LONG uninstall_32 = UpdateInstallerProperties(
      uninstall, KEY_WOW64_32KEY, display_version, estimated_size);
  if (properties != ERROR_SUCCESS) return properties;
  return uninstall_64 == ERROR_SUCCESS ? ERROR_SUCCESS : uninstall_32;
}

}  // namespace installer
