#ifndef INSTALLER_UTIL_SHORTCUTS_TASKBAR_PINS_WIN_H_
#define INSTALLER_UTIL_SHORTCUTS_TASKBAR_PINS_WIN_H_

// Pinning shortcuts to the taskbar and taking them off again, and the marker
// of whether setup pinned the browser.

#include "kit/path_name.h"

namespace installer {

// Takes the shortcut at `path` off the taskbar through the shell's pin list
// (taskbar_pin_list.h). False when the list cannot be reached or refuses,
// as it does for a shortcut that was not pinned.
bool UnpinShortcutFromTaskbar(const kit::PathName& path);

// Writes the DWORD "InstallerPinned" (1 or 0) under the product's key in
// HKEY_CURRENT_USER, made when missing. False when the key cannot be created
// or the value written.
bool SetInstallerPinnedValue(bool pinned);

}  // namespace installer

#endif  // INSTALLER_UTIL_SHORTCUTS_TASKBAR_PINS_WIN_H_
