#ifndef INSTALLER_UTIL_OPERATIONS_INSTALL_DIRECTORIES_WIN_H_
#define INSTALLER_UTIL_OPERATIONS_INSTALL_DIRECTORIES_WIN_H_

// Where setup installs the browser: the directory of an existing install, the
// default for a level, and the choice between them and the preferences.

#include "kit/path_name.h"

namespace installer {

class InitialPreferences;

// The install directory of the product installed at the level: three levels
// above the program of its registered uninstall command ("<install
// dir>\<version>\Installer\setup.exe"). Empty when the product is not
// installed there, when that program is empty, relative or holds a parent
// reference, or when the directory three levels up is a root or does not
// exist.
kit::PathName GetInstalledApplicationDirectory(bool system_level);

// Program Files (system level) or local application data (user level), the
// product's directory name and "Application". Empty, with an ERROR line, when
// the root folder cannot be found: callers must refuse to install then.
kit::PathName GetDefaultApplicationDirectory(bool system_level);

// The directory to install into: an existing install keeps its place; at
// system level the preference "program_files_dir" counts when it names
// Program Files or the 32-bit Program Files (letter case aside), giving that
// folder, in its own letter case, with the product's directory name and
// "Application"; otherwise GetDefaultApplicationDirectory. Empty only when
// that is.
kit::PathName GetDefaultInstallPath(bool system_level,
                                    const InitialPreferences& preferences);

}  // namespace installer

#endif  // INSTALLER_UTIL_OPERATIONS_INSTALL_DIRECTORIES_WIN_H_
