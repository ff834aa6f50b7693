#ifndef INSTALLER_SETUP_UNPACK_ARCHIVE_VERSION_WIN_H_
#define INSTALLER_SETUP_UNPACK_ARCHIVE_VERSION_WIN_H_

// The version an unpacked payload or an install directory carries: the name
// of its highest version directory.

#include <optional>

#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

// The highest valid version among the names of the immediate subdirectories
// of `directory`; nothing when none is higher than 0.0.0.0.
std::optional<kit::VersionNumber> GetVersionFromArchiveDir(
    const kit::PathName& directory);

}  // namespace installer

#endif  // INSTALLER_SETUP_UNPACK_ARCHIVE_VERSION_WIN_H_
