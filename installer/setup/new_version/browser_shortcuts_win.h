#ifndef INSTALLER_SETUP_NEW_VERSION_BROWSER_SHORTCUTS_WIN_H_
#define INSTALLER_SETUP_NEW_VERSION_BROWSER_SHORTCUTS_WIN_H_

// The shortcut child's work: the browser's desktop, Quick Launch and Start
// menu shortcuts and its taskbar pin, as the initial preferences allow.

#include "installer/setup/new_version/shortcut_process_win.h"
#include "installer/util/shortcuts/shortcut_properties_win.h"
#include "kit/path_name.h"

namespace installer {

class InitialPreferences;
class InstallerState;

// Creates or refreshes the shortcuts to `browser_exe` at `level` as
// `operation` (one of the first three) says. "do_not_create_any_shortcuts"
// leaves every shortcut alone; outside replace mode the other "do_not_create_*"
// preferences skip theirs. Failures are logged as warnings.
void CreateBrowserShortcuts(const kit::PathName& browser_exe,
                            const InitialPreferences& preferences,
                            ShortcutInstallLevel level,
                            ShortcutOperation operation);

// Logs what is about to be done at `location` with `properties`, or, with
// `failed`, that it could not be done (a warning).
void LogShortcutOperation(ShortcutLocation location,
                          const ShortcutProperties& properties,
                          ShortcutOperation operation, bool failed);

// The body of "create-shortcuts": the shortcuts of `kBrowserExe` in the
// target directory of `installer_state`.
void CreateShortcutsForLevel(const InstallerState& installer_state,
                             const InitialPreferences& preferences,
                             ShortcutInstallLevel level,
                             ShortcutOperation operation);

}  // namespace installer

#endif  // INSTALLER_SETUP_NEW_VERSION_BROWSER_SHORTCUTS_WIN_H_
