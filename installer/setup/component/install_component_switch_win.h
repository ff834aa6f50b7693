#ifndef INSTALLER_SETUP_COMPONENT_INSTALL_COMPONENT_SWITCH_WIN_H_
#define INSTALLER_SETUP_COMPONENT_INSTALL_COMPONENT_SWITCH_WIN_H_

// The switch "install-component": the one component setup accepts, from a
// package a production publisher signed.

#include "installer/util/operations/install_status.h"
#include "kit/path_name.h"

namespace installer {

class InstallerState;

// Installs the platform runtime component from the package at `crx_path` (the
// switch's value as it stands). Returns 80 to 84, the switch's exit code.
InstallStatus InstallComponentSwitchHandler(
    const kit::PathName& crx_path, const InstallerState& installer_state);

}  // namespace installer

#endif  // INSTALLER_SETUP_COMPONENT_INSTALL_COMPONENT_SWITCH_WIN_H_
