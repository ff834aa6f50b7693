#ifndef INSTALLER_SETUP_UNINSTALL_MODIFY_PARAMS_WIN_H_
#define INSTALLER_SETUP_UNINSTALL_MODIFY_PARAMS_WIN_H_

// What an uninstall hands down from its entry to the removal of the product.

#include "kit/path_name.h"

namespace installer {

class InstallationState;
class InstallerState;

// References, so that none can be missing; all outlive the uninstall.
struct ModifyParams {
  const InstallerState& installer_state;
  const InstallationState& installation_state;
  // The running setup program.
  const kit::PathName& setup_path;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_UNINSTALL_MODIFY_PARAMS_WIN_H_
