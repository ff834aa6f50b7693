#ifndef INSTALLER_UTIL_PRODUCT_PATHS_UPDATER_PATHS_WIN_H_
#define INSTALLER_UTIL_PRODUCT_PATHS_UPDATER_PATHS_WIN_H_

// Where the outside updater keeps its program and its logs, per scope.

#include <cstdint>
#include <optional>

#include "kit/path_name.h"

namespace installer {

// The installer driver passes SYSTEM for a system-level install.
enum class UpdaterScope : int32_t {
  USER = 1,
  SYSTEM = 2,
};

// The 32-bit Program Files (SYSTEM) or the user's local application data
// (USER), then "nimbrook", "KestravUpdater". No value, with an error line,
// when that folder cannot be found.
std::optional<kit::PathName> GetUpdaterInstallDirectory(UpdaterScope scope);

// "updater.log" and "updater_history.jsonl" in that directory; no value (and
// no further line) when it has none.
std::optional<kit::PathName> GetUpdaterLogFilePath(UpdaterScope scope);
std::optional<kit::PathName> GetUpdaterHistoryLogPath(UpdaterScope scope);

}  // namespace installer

#endif  // INSTALLER_UTIL_PRODUCT_PATHS_UPDATER_PATHS_WIN_H_
