#include "installer/setup/msi/msi_package_update_win.h"

#include <string>

#include "installer/setup/msi/installer_properties_win.h"
#include "installer/setup/msi/properties_child_launch_win.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"

namespace installer {

void UpdateMsiPackageProperties(const InstallerState& installer_state,
                                const ProductState* installed,
                                const InitialPreferences& preferences,
                                const kit::VersionNumber& new_version,
                                uint32_t package_size_kib) {
  std::string product_id;
  if (preferences.GetString("msi_product_id", &product_id) &&
      !product_id.empty()) {
    RunInstallerPropertiesChild(installer_state, new_version,
                                kit::UTF8ToWide(product_id), package_size_kib);
    return;
  }
  if (!installed || installed->product_guid().empty()) return;
  const LONG result = OverwriteMsiInstallerProperties(
      installed->product_guid(), kit::ASCIIToWide(new_version.ToString()),
      package_size_kib);
  if (result != ERROR_SUCCESS) {
    LOG(ERROR) << "Failed to update the installer properties of "
               << installed->product_guid() << ": error " << result;
  }
}

}  // namespace installer
