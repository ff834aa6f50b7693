#ifndef INSTALLER_UTIL_PRODUCT_PATHS_KNOWN_FOLDERS_WIN_H_
#define INSTALLER_UTIL_PRODUCT_PATHS_KNOWN_FOLDERS_WIN_H_

// Folders setup needs even on a system whose shell cannot name them, and the
// search for the directory of an installed version.

#include <vector>

#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

// The existing directory the process's path lookup gives for `folder_key`.
// Failing that, the Program Files folders (kit::PATH_PROGRAM_FILES, _32, _64)
// and local application data fall back to "PROGRAMFILES",
// "PROGRAMFILES(X86)", "ProgramW6432" and "LOCALAPPDATA": a value of 1 to 259
// characters naming an existing directory by an absolute path without parent
// references. Empty when neither gives a folder.
kit::PathName GetKnownFolder(int folder_key);

// The folder keys searched for an installed version, in order: for system
// level Program Files and, unless the machine's own processor is 32-bit x86,
// the 32-bit Program Files; for user level local application data.
std::vector<int> InstalledVersionRoots(bool system_level, bool native_x86);

// The first existing version directory under the InstalledVersionRoots of
// this machine, each root found with GetKnownFolder: the root, the product
// directory name, "Application", then `version`. Empty when there is none.
// `version` must be valid and the install details set.
kit::PathName FindInstalledVersionDirectory(bool system_level,
                                            const kit::VersionNumber& version);

}  // namespace installer

#endif  // INSTALLER_UTIL_PRODUCT_PATHS_KNOWN_FOLDERS_WIN_H_
