#ifndef INSTALLER_UTIL_SHORTCUTS_SHORTCUT_PROPERTIES_WIN_H_
#define INSTALLER_UTIL_SHORTCUTS_SHORTCUT_PROPERTIES_WIN_H_

// What setup asks of one browser shortcut: the level and place it goes to,
// how an existing file is treated, and the fields it holds.

#include <windows.h>

#include <cstdint>
#include <string>

#include "kit/path_name.h"

namespace installer {

enum ShortcutLevel : int32_t {
  PER_USER = 1,   // The current user's folders.
  ALL_USERS = 2,  // The folders every user shares.
};

// The folders of each level are those of GetShortcutPath. Only the first four
// are created here; the others are only cleaned up.
enum ShortcutLocation : int32_t {
  DESKTOP = 0,
  QUICK_LAUNCH = 1,  // Per user only: all users share none.
  START_MENU_ROOT = 2,
  START_MENU_APPS_FOLDER = 3,
  TASKBAR_PINS = 4,
  APP_SHORTCUTS = 5,
  STARTUP = 6,
};

// The names carry a prefix because windows.h takes CREATE_ALWAYS as a macro.
enum ShortcutOperation : int32_t {
  SHORTCUT_CREATE_ALWAYS = 0,
  // As SHORTCUT_CREATE_ALWAYS, but a per-user shortcut is not written where an
  // all-users one of the same name exists.
  SHORTCUT_CREATE_UNLESS_SYSTEM_LEVEL_EXISTS = 1,
  // Only over an existing shortcut, which is written anew.
  SHORTCUT_REPLACE_EXISTING = 2,
  // Only the given fields of an existing shortcut change.
  SHORTCUT_UPDATE_EXISTING = 3,
};

// One shortcut request; `options` tells which fields are set.
struct ShortcutProperties {
  enum Options : uint32_t {
    TARGET = 0x01,
    ARGUMENTS = 0x02,  // Written as given.
    DESCRIPTION = 0x04,
    ICON = 0x08,  // `icon` and `icon_index`.
    APP_ID = 0x10,
    SHORTCUT_NAME = 0x20,
    TOAST_ACTIVATOR_CLSID = 0x40,
    // `arguments` merged into those of the shortcut being replaced or updated
    // (a switch given here replaces the old one of its name); unused when
    // ARGUMENTS is set.
    MERGED_ARGUMENTS = 0x80,
  };

  explicit ShortcutProperties(ShortcutLevel level) : level(level) {}

  ShortcutLevel level;
  kit::PathName target;
  std::wstring arguments;
  std::wstring description;  // The tooltip.
  kit::PathName icon;
  int32_t icon_index = 0;
  std::wstring app_id;
  // The file name, with or without ".lnk".
  std::wstring shortcut_name;
  // Read only when its bit is set.
  GUID toast_activator_clsid = {};
  bool pin_to_taskbar = false;
  uint32_t options = 0;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_SHORTCUTS_SHORTCUT_PROPERTIES_WIN_H_
