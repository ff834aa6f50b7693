#ifndef INSTALLER_SETUP_COMPONENT_COMPONENT_INSTALL_WIN_H_
#define INSTALLER_SETUP_COMPONENT_COMPONENT_INSTALL_WIN_H_

// Installs a component from a signed package: verifies it, checks it is an
// allowed one, unpacks it and swaps it in as a version directory under the
// install's target path, then removes the versions it replaces.

#include <span>

#include "installer/setup/component/allowed_component.h"
#include "installer/setup/crx3/crx3_verifier.h"
#include "installer/util/operations/install_status.h"
#include "kit/path_name.h"

namespace installer {

class InstallerState;

// Returns kComponentInstalled (80) to kComponentInvalid (84); every failure is
// logged at ERROR with its reason, and nothing under the target path changes
// unless the result is 80. `package` comes from the command line as it
// stands: a relative path, one with a ".." component, a directory or an empty
// file is refused with 84.
InstallStatus InstallComponentFromCrx(
    const kit::PathName& package, const InstallerState& installer_state,
    std::span<const AllowedComponent> allowed_components,
    CrxProofRequirement requirement);

}  // namespace installer

#endif  // INSTALLER_SETUP_COMPONENT_COMPONENT_INSTALL_WIN_H_
