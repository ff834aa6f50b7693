#ifndef INSTALLER_SETUP_UNPACK_ARCHIVE_TO_PATCH_WIN_H_
#define INSTALLER_SETUP_UNPACK_ARCHIVE_TO_PATCH_WIN_H_

// The inner archive an installed version left behind, which an incremental
// payload's patch turns into the new one.

#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

class InstallationState;
class InstallerState;

// "<target>\<version>\Installer\tresk.7z" of `previous_version` when it is
// valid (and nothing else is tried); otherwise that of the version installed
// at the run's level, and failing that that of the highest version directory
// in the target directory. Empty when the file chosen does not exist.
kit::PathName FindArchiveToPatch(const InstallationState& installation_state,
                                 const InstallerState& installer_state,
                                 const kit::VersionNumber& previous_version);

}  // namespace installer

#endif  // INSTALLER_SETUP_UNPACK_ARCHIVE_TO_PATCH_WIN_H_
