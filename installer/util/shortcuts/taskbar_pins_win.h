#ifndef INSTALLER_UTIL_SHORTCUTS_TASKBAR_PINS_WIN_H_
#define INSTALLER_UTIL_SHORTCUTS_TASKBAR_PINS_WIN_H_

// Pinning shortcuts to the taskbar and taking them off again, and the marker
// of whether setup pinned the browser.

#include "kit/path_name.h"

namespace installer {

// Whether the taskbar takes pins from a program: Windows 10 build 17763 and
// later (all of Windows 11).
bool CanPinToTaskbar();

// Pins the shortcut at `path` to the taskbar through the shell's pin list
// (taskbar_pin_list_win.h). False when the system cannot pin (CanPinToTaskbar)
// or the list cannot be reached or refuses.
bool PinShortcutToTaskbar(const kit::PathName& path);

// Takes the shortcut at `path` off the taskbar through the shell's pin list.
// False when the list cannot be reached or refuses, as it does for a
// shortcut that was not pinned. Whether the system can pin is not asked: on
// one that cannot, there is no pin list to reach.
bool UnpinShortcutFromTaskbar(const kit::PathName& path);

// Writes the DWORD "InstallerPinned" (1 or 0) under the product's key in
// HKEY_CURRENT_USER, made when missing. False when the key cannot be created
// or the value written.
bool SetInstallerPinnedValue(bool pinned);

}  // namespace installer

#endif  // INSTALLER_UTIL_SHORTCUTS_TASKBAR_PINS_WIN_H_
