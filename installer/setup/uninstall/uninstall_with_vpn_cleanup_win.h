#ifndef INSTALLER_SETUP_UNINSTALL_UNINSTALL_WITH_VPN_CLEANUP_WIN_H_
#define INSTALLER_SETUP_UNINSTALL_UNINSTALL_WITH_VPN_CLEANUP_WIN_H_

// The maker's wrapper around the product's removal: what the maker's own
// additions left on the machine goes after the product.

#include "installer/setup/uninstall/modify_params_win.h"
#include "installer/util/operations/install_status.h"
#include "kit/command_line_args.h"

namespace installer {

// UninstallProduct, whose status comes back unchanged; unless it was
// kUninstallCancelled, then the generic file ProgId under HKCU, and under
// HKLM too at system level or, with `remove_all`, while the machine-wide
// registration (read after the removal) still runs this browser; then, at
// system level when UninstallProduct found nothing to remove, the VPN
// services and the tray; last, at every level, the IKEv2 phone-book entry.
InstallStatus UninstallProductWithVpnCleanup(
    const ModifyParams& params, bool remove_all, bool force,
    const kit::CommandLineArgs& command_line);

}  // namespace installer

#endif  // INSTALLER_SETUP_UNINSTALL_UNINSTALL_WITH_VPN_CLEANUP_WIN_H_
