#ifndef INSTALLER_SETUP_MSI_PROPERTIES_CHILD_LAUNCH_WIN_H_
#define INSTALLER_SETUP_MSI_PROPERTIES_CHILD_LAUNCH_WIN_H_

// The install's side of the properties child: starting the new version's
// setup with "set-display-version-product" and waiting only until it is
// ready, since the child itself waits for Windows Installer to finish.

#include <cstdint>
#include <string>

#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

class InstallerState;

// The longest an install waits for the child's signal.
inline constexpr uint32_t kPropertiesChildWaitMilliseconds = 30000;

// Starts "setup.exe" in `new_version`'s installer directory as the
// properties child of the MSI package `product_id` with the version text and
// `package_size_kib`, handing it an inheritable startup event (none when the
// event cannot be made), and waits for the event or the child's end for at
// most kPropertiesChildWaitMilliseconds. Every failure is only logged: the
// install goes on whatever the child does.
void RunInstallerPropertiesChild(const InstallerState& installer_state,
                                 const kit::VersionNumber& new_version,
                                 const std::wstring& product_id,
                                 uint32_t package_size_kib);

}  // namespace installer

#endif  // INSTALLER_SETUP_MSI_PROPERTIES_CHILD_LAUNCH_WIN_H_
