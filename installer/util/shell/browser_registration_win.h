#ifndef INSTALLER_UTIL_SHELL_BROWSER_REGISTRATION_WIN_H_
#define INSTALLER_UTIL_SHELL_BROWSER_REGISTRATION_WIN_H_

// Writing the browser's shell registration under the hive of its install
// level, once and only when it is not already in place.

#include <string_view>

#include "kit/path_name.h"

namespace installer {

// Registers `program` with `suffix`; an empty one is taken from the switch
// "register-tresk-browser-suffix" of the installer's command line when it is
// there, else chosen for `program` (an older style in place is kept). A
// registration already complete is neither written nor announced. Else the
// ProgIds and file associations are written first, the application and
// scheme entries only once those succeeded, and the shell is told that
// associations changed whatever the result. A system-level install run by a
// user without administrator rights is left to an administrator: true,
// nothing written. False, writing nothing, when the suffix is not a sound
// one or the texts cannot be loaded. Without `best_effort` a failed list is
// rolled back; with it failures are passed over.
bool RegisterBrowserWithSuffix(const kit::PathName& program,
                               std::wstring_view suffix, bool best_effort);

// For the switch "register-tresk-browser": all or nothing.
bool RegisterBrowserEntries(const kit::PathName& program,
                            std::wstring_view suffix);

// For the install step, which goes on whatever the result: as much as can be
// written.
bool RegisterBrowserEntriesForInstall(const kit::PathName& program);

}  // namespace installer

#endif  // INSTALLER_UTIL_SHELL_BROWSER_REGISTRATION_WIN_H_
