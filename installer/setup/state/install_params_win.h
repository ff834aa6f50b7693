#ifndef INSTALLER_SETUP_STATE_INSTALL_PARAMS_WIN_H_
#define INSTALLER_SETUP_STATE_INSTALL_PARAMS_WIN_H_

// What every step of an install needs to know about the version being
// installed, gathered once the payload is unpacked and handed down to the
// install work list.

#include <cstdint>

#include "installer/setup/state/installer_state_win.h"
#include "installer/util/product_state/installation_state_win.h"
#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

// Refers to objects the caller owns and keeps for one call; references, so
// that none can be missing.
struct InstallParams {
  // The install records its stages in it.
  InstallerState& installer_state;
  const InstallationState& installation_state;
  // The running setup program.
  const kit::PathName& setup_path;
  // Invalid when nothing is installed at this level: a first install has no
  // current version, never "0.0.0.0".
  const kit::VersionNumber& current_version;
  // The unpacked "Tresk-bin" directory.
  const kit::PathName& src_path;
  // The install's own temporary directory.
  const kit::PathName& temp_path;
  const kit::VersionNumber& new_version;
  uint32_t package_size_kib;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_STATE_INSTALL_PARAMS_WIN_H_
