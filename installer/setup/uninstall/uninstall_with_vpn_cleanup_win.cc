#include "installer/setup/uninstall/uninstall_with_vpn_cleanup_win.h"

#include <windows.h>

#include <string>

#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/uninstall/file_prog_id_removal_win.h"
#include "installer/setup/uninstall/uninstall_product_win.h"
#include "installer/setup/vpn_services/vpn_services_removal_win.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "vpn/common/ras_utils_win.h"
#include "vpn/common/vpn_helper_service_names.h"

namespace installer {

InstallStatus UninstallProductWithVpnCleanup(
    const ModifyParams& params, bool remove_all, bool force,
    const kit::CommandLineArgs& command_line) {
  const InstallStatus status =
      UninstallProduct(params, remove_all, force, command_line);
  if (status == InstallStatus::kUninstallCancelled) return status;

  RemoveFileProgIdRegistration(HKEY_CURRENT_USER);
  // Asked only now: a declined elevated run leaves the machine-wide
  // registration, and with it this ProgId's only remover, in place.
  const kit::PathName browser =
      params.installer_state.target_path().Append(kBrowserExe);
  const std::wstring suffix = GetBrowserRegistrationSuffix(browser);
  if (params.installer_state.IsSystemLevel() ||
      (remove_all && QuickIsBrowserRegistered(browser, suffix))) {
    RemoveFileProgIdRegistration(HKEY_LOCAL_MACHINE);
  }
  // UninstallProduct removes the VPN programs before the files; a product
  // that is not recorded never got there.
  if (status == InstallStatus::kNotInstalled &&
      params.installer_state.IsSystemLevel()) {
    RemoveVpnServicesAndTray();
  }
  vpn::RemoveEntry(vpn::GetVpnEntryNameWide());
  return status;
}

}  // namespace installer
