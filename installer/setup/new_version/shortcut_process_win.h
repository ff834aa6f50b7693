#ifndef INSTALLER_SETUP_NEW_VERSION_SHORTCUT_PROCESS_WIN_H_
#define INSTALLER_SETUP_NEW_VERSION_SHORTCUT_PROCESS_WIN_H_

// Shortcuts are made by a child setup, never by the run that holds the
// install transaction; this starts that child and waits for its answer.

#include <optional>

#include "installer/util/shortcuts/shortcut_properties_win.h"
#include "kit/path_name.h"

namespace installer {

class InstallerState;

// Which shortcuts a shortcut run makes.
enum class ShortcutInstallLevel : int {
  kPerUser = 0,
  kAllUsers = 1,
};

// The exit code of a shortcut child that did its work.
inline constexpr int kShortcutChildSucceeded = 73;

// Runs `setup_path` with "create-shortcuts" for `level` and `operation`
// (one of the first three)
// (and "installerdata" when `preferences_path` is given) and waits for it
// without limit. Its failures are only logged: shortcuts never decide an
// install's outcome.
void LaunchShortcutCreationProcess(
    const InstallerState& installer_state, const kit::PathName& setup_path,
    const std::optional<kit::PathName>& preferences_path,
    ShortcutInstallLevel level, ShortcutOperation operation);

}  // namespace installer

#endif  // INSTALLER_SETUP_NEW_VERSION_SHORTCUT_PROCESS_WIN_H_
