#ifndef INSTALLER_UTIL_SHORTCUTS_SHORTCUT_PATHS_WIN_H_
#define INSTALLER_UTIL_SHORTCUTS_SHORTCUT_PATHS_WIN_H_

// The folder of each shortcut location at each level.

#include "installer/util/shortcuts/shortcut_properties_win.h"
#include "kit/path_name.h"

namespace installer {

// The folder of `location` at `level`, from the process's path lookup: the
// desktop, Start-menu Programs and Startup folders of the level; the current
// user's Quick Launch and taskbar pins at both levels; the Programs folder and
// the localized apps-folder name for START_MENU_APPS_FOLDER; the
// application-shortcuts folder and the browser's app user model id of the
// level for APP_SHORTCUTS, which must exist already. False when the lookup
// fails or gives nothing, for an unknown location or level, and when the
// application-shortcuts folder (ERROR) or its subfolder (VERBOSE1) is missing.
bool GetShortcutPath(ShortcutLocation location, ShortcutLevel level,
                     kit::PathName* path);

}  // namespace installer

#endif  // INSTALLER_UTIL_SHORTCUTS_SHORTCUT_PATHS_WIN_H_
