#include "installer/util/product_paths/product_registry_paths.h"

#include "install_modes/install_details.h"
#include "install_modes/install_util.h"

namespace installer {

std::wstring GetProductInstallSubDirectory() {
  std::wstring path;
  install_modes::AppendProductSubdirectory(install_modes::GetInstallMode(),
                                           true, &path);
  return path;
}

std::wstring GetProductRegistryPath() {
  return L"Software\\" + GetProductInstallSubDirectory();
}

std::wstring GetClientsKeyPath() {
  return install_modes::GetClientsKeyPathFor(install_modes::GetAppGuid());
}

std::wstring GetClientStateKeyPath() {
  return install_modes::GetClientStateKeyPathFor(install_modes::GetAppGuid());
}

std::wstring GetClientStateMediumKeyPath() {
  return install_modes::GetClientStateMediumKeyPathFor(
      install_modes::GetAppGuid());
}

std::wstring GetUninstallRegistryPath() {
  return std::wstring(
             L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
             L"nimbrook Kestrav") +
         install_modes::GetInstallMode().install_suffix;
}

std::wstring GetActiveSetupPath() {
  return std::wstring(
             L"Software\\Microsoft\\Active Setup\\Installed Components\\") +
         install_modes::GetInstallMode().active_setup_guid;
}

std::wstring BuildIconPath(std::wstring_view path, int32_t index) {
  return std::wstring(path) + L"," + std::to_wstring(index);
}

}  // namespace installer
