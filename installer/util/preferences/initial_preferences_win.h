#ifndef INSTALLER_UTIL_PREFERENCES_INITIAL_PREFERENCES_WIN_H_
#define INSTALLER_UTIL_PREFERENCES_INITIAL_PREFERENCES_WIN_H_

// The preferences files on disk: reading one, and naming the copy kept in an
// installation directory.

#include <string>

#include "installer/util/preferences/initial_preferences.h"
#include "kit/path_name.h"

namespace installer {

// A PreferencesFileReader over the disk.
PreferencesFileRead ReadPreferencesFile(const kit::PathName& path,
                                        std::string* contents);

// `directory`\"initial_preferences" when `check_readable` is false or that
// file can be opened for reading; otherwise `directory`\"master_preferences",
// the older name, whether or not it exists.
kit::PathName GetInitialPreferencesPath(const kit::PathName& directory,
                                        bool check_readable);

}  // namespace installer

#endif  // INSTALLER_UTIL_PREFERENCES_INITIAL_PREFERENCES_WIN_H_
