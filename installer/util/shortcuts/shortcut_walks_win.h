#ifndef INSTALLER_UTIL_SHORTCUTS_SHORTCUT_WALKS_WIN_H_
#define INSTALLER_UTIL_SHORTCUTS_SHORTCUT_WALKS_WIN_H_

// Removing and retargeting the shortcuts of a location that start given
// programs: every ".lnk" file directly in the location's folder is looked at,
// and one that cannot be read or changed fails the walk only at its end.

#include <vector>

#include "installer/util/shortcuts/shortcut_properties_win.h"
#include "kit/path_name.h"

namespace installer {

// Removes the shortcuts at `location` and `level` whose target is one of
// `targets` (the same file by another name counts); taskbar pins are
// unpinned instead, and a failed unpin is no failure. An emptied apps folder
// or application-shortcuts subfolder goes too. Quick Launch at ALL_USERS has
// no folder and succeeds at once. A location above STARTUP ends the process.
bool RemoveShortcutsForTargets(ShortcutLocation location, ShortcutLevel level,
                               const std::vector<kit::PathName>& targets);

// RemoveShortcutsForTargets at every location in order, whatever each one
// gives.
void RemoveAllShortcutsForTargets(ShortcutLevel level,
                                  const std::vector<kit::PathName>& targets);

// Points the shortcuts at `location` and `level` that start `old_target`
// with arguments at `new_target` instead, and their icon too when it came
// from `old_target`. A shortcut without arguments stays as it is. A location
// above STARTUP ends the process.
bool RetargetShortcuts(ShortcutLocation location, ShortcutLevel level,
                       const kit::PathName& old_target,
                       const kit::PathName& new_target);

}  // namespace installer

#endif  // INSTALLER_UTIL_SHORTCUTS_SHORTCUT_WALKS_WIN_H_
