#ifndef INSTALLER_SETUP_FILE_REMOVAL_EMPTY_DIRECTORIES_WIN_H_
#define INSTALLER_SETUP_FILE_REMOVAL_EMPTY_DIRECTORIES_WIN_H_

// Removing directories that the uninstall has emptied, climbing from the
// install directory to the product's and the company's.

#include "kit/path_name.h"

namespace installer {

enum class DirDeleteResult {
  kDeleted = 0,   // Also: there was no such directory.
  kNotEmpty = 1,  // Nothing was done.
  kFailed = 2,
};

// Removes `directory` when a listing of it finds nothing (a missing
// directory lists nothing). A failure is logged.
DirDeleteResult DeleteDirectoryIfEmpty(const kit::PathName& directory);

// Removes the target directory when empty, then its parent (the product's
// directory) and that one's parent (the company's) while each removal
// succeeds. A directory that still has content ends the climb without
// error, so kNotEmpty never comes back.
DirDeleteResult DeleteInstallDirectoriesIfEmpty(const kit::PathName& target);

}  // namespace installer

#endif  // INSTALLER_SETUP_FILE_REMOVAL_EMPTY_DIRECTORIES_WIN_H_
