#ifndef INSTALLER_SETUP_COMPONENT_STAGED_PACKAGE_WIN_H_
#define INSTALLER_SETUP_COMPONENT_STAGED_PACKAGE_WIN_H_

// The staged copy of a component package, held open from its copy through its
// check to its unpacking.

#include <memory>

#include "installer/util/archive/archive_file_source.h"
#include "kit/path_name.h"

namespace installer {

// Copies the package at `package` into the new file `staged` and returns a
// source over the handle it was written through. The handle denies others
// writing and deleting the file for as long as the source lives: a staged copy
// in the user's temporary directory cannot be swapped by the user's other
// processes between its check and its unpacking. Null on failure, with the
// Win32 error as the last error.
std::unique_ptr<ArchiveFileSource> StagePackage(const kit::PathName& package,
                                                const kit::PathName& staged);

}  // namespace installer

#endif  // INSTALLER_SETUP_COMPONENT_STAGED_PACKAGE_WIN_H_
