#ifndef INSTALLER_UTIL_SHORTCUTS_SHORTCUT_CREATION_WIN_H_
#define INSTALLER_UTIL_SHORTCUTS_SHORTCUT_CREATION_WIN_H_

// Creating, replacing and updating one browser shortcut at a location.

#include "installer/util/shortcuts/shortcut_properties_win.h"
#include "kit/path_name.h"

namespace installer {

// Fills the fields `properties` leaves unset, setting their bits: the target
// `browser_exe`; the icon of `browser_exe` with the mode's icon index (even
// when the target is another program); the browser's app user model id of the
// install level in force (left unset when it cannot be made); the localized
// tooltip.
void AddDefaultShortcutProperties(const kit::PathName& browser_exe,
                                  ShortcutProperties* properties);

// Writes the shortcut `properties` asks for at `location`, one of the first
// four (the others are only cleaned up), as `operation` says. The file is the
// shortcut name (the localized product name when none is set) with ".lnk"
// added unless it ends so in any case; the working directory is the
// target's. A per-user request with
// SHORTCUT_CREATE_UNLESS_SYSTEM_LEVEL_EXISTS writes nothing where the
// all-users file exists. False when the folders cannot be found (the
// all-users one is needed even for a per-user shortcut, except in Quick
// Launch, which has only the per-user folder) or the shortcut cannot be
// written; an operation outside the four ends the process.
//
// When `properties` asks for a pin, the operation creates (rather than
// replaces or updates) and the system can pin, the shortcut (the all-users
// one when that was found in place) is pinned to the taskbar and `pinned`,
// when given, tells whether that worked; otherwise `pinned` is left alone. A
// failed pin is logged and does not fail the call.
bool CreateOrUpdateShortcut(ShortcutLocation location,
                            const ShortcutProperties& properties,
                            ShortcutOperation operation,
                            bool* pinned = nullptr);

}  // namespace installer

#endif  // INSTALLER_UTIL_SHORTCUTS_SHORTCUT_CREATION_WIN_H_
