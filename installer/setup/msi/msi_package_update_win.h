#ifndef INSTALLER_SETUP_MSI_MSI_PACKAGE_UPDATE_WIN_H_
#define INSTALLER_SETUP_MSI_MSI_PACKAGE_UPDATE_WIN_H_

// What a successful install does for a product that a Windows Installer
// package manages: the package's display version, size and date follow the
// new version.

#include <cstdint>

#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_state/product_state_win.h"
#include "kit/version_number.h"

namespace installer {

class InstallerState;

// With a non-empty initial preference "msi_product_id" the package is
// being installed by Windows Installer right now, so the properties child
// does the update once the transaction ends (RunInstallerPropertiesChild).
// Otherwise, when `installed` (the level's product before this run; may be
// null) records an MSI product code, the update happens here and now. Errors
// are only logged.
void UpdateMsiPackageProperties(const InstallerState& installer_state,
                                const ProductState* installed,
                                const InitialPreferences& preferences,
                                const kit::VersionNumber& new_version,
                                uint32_t package_size_kib);

}  // namespace installer

#endif  // INSTALLER_SETUP_MSI_MSI_PACKAGE_UPDATE_WIN_H_
