#include "installer/util/shortcuts/shortcut_paths_win.h"

#include <string>

#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/strings/localized_strings_win.h"
#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/win/file_util.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

// The path key of the base folder of `location` at `level`, or 0.
int FolderKey(ShortcutLocation location, ShortcutLevel level) {
  const bool per_user = level == PER_USER;
  switch (location) {
    case DESKTOP:
      return per_user ? kit::PATH_DESKTOP : kit::PATH_COMMON_DESKTOP;
    case QUICK_LAUNCH:
      return kit::PATH_QUICK_LAUNCH;
    case START_MENU_ROOT:
    case START_MENU_APPS_FOLDER:
      return per_user ? kit::PATH_USER_PROGRAMS : kit::PATH_COMMON_PROGRAMS;
    case TASKBAR_PINS:
      return kit::PATH_TASKBAR_PINS;
    case APP_SHORTCUTS:
      return kit::PATH_APP_SHORTCUTS;
    case STARTUP:
      return per_user ? kit::PATH_USER_STARTUP : kit::PATH_COMMON_STARTUP;
  }
  return 0;
}

}  // namespace

bool GetShortcutPath(ShortcutLocation location, ShortcutLevel level,
                     kit::PathName* path) {
  if (level != PER_USER && level != ALL_USERS) return false;
  const int key = FolderKey(location, level);
  if (key == 0) return false;
  kit::PathName folder;
  if (!kit::GetPathLookup().Get(key, &folder) || folder.empty()) {
    if (location == APP_SHORTCUTS)
      LOG(ERROR) << "Could not get application shortcuts location.";
    return false;
  }
  if (location == START_MENU_APPS_FOLDER) {
    folder = folder.Append(GetLocalizedAppsFolderName());
  } else if (location == APP_SHORTCUTS) {
    std::wstring app_id;
    if (!GetBrowserAppUserModelId(level == PER_USER, &app_id)) return false;
    folder = folder.Append(app_id);
    if (!kit::DirectoryExists(folder)) {
      VLOG(1) << "No start screen shortcuts.";
      return false;
    }
  }
  *path = folder;
  return true;
}

}  // namespace installer
