#ifndef INSTALLER_SETUP_FILE_REMOVAL_PRODUCT_FILES_WIN_H_
#define INSTALLER_SETUP_FILE_REMOVAL_PRODUCT_FILES_WIN_H_

// The uninstall's first phase on disk: the product's files under the target
// directory, all but the running setup's own, and the user's profile.

#include "kit/path_name.h"

namespace installer {

class InstallerState;

// Deletes the installer's "Temp" directory beside the target, then every
// file and directory under the target except the directory that holds the
// running setup (`setup_path`, absolute) and its ancestors. An entry that
// cannot be deleted is tried once more after the browsers run from the
// target have been ended; a second failure stops the walk. False for an empty
// target or a second failure (each logged).
bool DeleteTreskFilesAndFolders(const InstallerState& installer_state,
                                const kit::PathName& setup_path);

// Deletes the user-data directory (a failure is logged), then its parent and
// grandparent (the product's and the company's folders) when they are empty.
void DeleteUserDataDirectory(const kit::PathName& user_data_dir);

}  // namespace installer

#endif  // INSTALLER_SETUP_FILE_REMOVAL_PRODUCT_FILES_WIN_H_
