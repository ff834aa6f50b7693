#ifndef INSTALLER_SETUP_COMPONENT_COMPONENT_VERSIONS_WIN_H_
#define INSTALLER_SETUP_COMPONENT_COMPONENT_VERSIONS_WIN_H_

// The installed versions of a component: the directories named after a
// version inside its root (target\<component id>), and the removal of those a
// new version replaces.

#include <optional>

#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

// The version `directory` holds: its base name as a version, present only when
// that is valid and "manifest.json" is in it (an install that stopped half way
// leaves a directory without one).
std::optional<kit::VersionNumber> GetComponentVersion(
    const kit::PathName& directory);

// The highest GetComponentVersion among the direct subdirectories of `root`.
std::optional<kit::VersionNumber> GetHighestInstalledVersion(
    const kit::PathName& root);

// Deletes every direct subdirectory of `root` that holds no version or one
// lower than `new_version`; one that cannot be deleted is scheduled for
// deletion at the next restart. Never fails the caller.
void DeleteOldComponentVersions(const kit::PathName& root,
                                const kit::VersionNumber& new_version);

}  // namespace installer

#endif  // INSTALLER_SETUP_COMPONENT_COMPONENT_VERSIONS_WIN_H_
