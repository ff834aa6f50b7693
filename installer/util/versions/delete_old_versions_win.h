#ifndef INSTALLER_UTIL_VERSIONS_DELETE_OLD_VERSIONS_WIN_H_
#define INSTALLER_UTIL_VERSIONS_DELETE_OLD_VERSIONS_WIN_H_

// Removes what an update left behind because the old browser was running:
// version directories and old executables that no running or pending browser
// needs any more.

#include "kit/path_name.h"

namespace installer {

// Deletes from `install_dir` every version directory (four-component version
// names) other than those of `kBrowserExe` and a pending `kNewBrowserExe`,
// together with the "old_tresk*.exe" files of those versions. A version goes
// only once every .exe and .dll under it and each of its old executables is
// locked against other readers and writers, so a version in use stays whole
// for a later call. Old executables of a kept version, or without a version,
// are deleted as strays. When the version of `kBrowserExe` (or of a present
// `kNewBrowserExe`) names no version directory, the directory in use cannot be
// told apart and nothing is deleted. True when everything that was to go went.
bool DeleteOldVersions(const kit::PathName& install_dir);

// The "FileVersion" text of `exe_path`'s version resource, the name of its
// version directory; empty when the file has no readable version resource.
kit::PathName GetExecutableVersionDirName(const kit::PathName& exe_path);

}  // namespace installer

#endif  // INSTALLER_UTIL_VERSIONS_DELETE_OLD_VERSIONS_WIN_H_
