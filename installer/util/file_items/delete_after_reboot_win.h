#ifndef INSTALLER_UTIL_FILE_ITEMS_DELETE_AFTER_REBOOT_WIN_H_
#define INSTALLER_UTIL_FILE_ITEMS_DELETE_AFTER_REBOOT_WIN_H_

#include <windows.h>

#include <string>
#include <vector>

#include "installer/util/file_items/pending_moves.h"
#include "kit/path_name.h"

namespace installer {

// Deletion at the next restart, for what something still holds open. The system
// keeps the operations in the machine-wide value "PendingFileRenameOperations";
// no call here retries.

// Schedules one file, or one directory that will be empty by then.
bool ScheduleEntryDeleteAfterReboot(const kit::PathName& path);

// Schedules a directory tree, files before their directory and every subtree
// complete before its parent. A link inside is scheduled itself and never
// entered. A drive root or a path of only dots and separators is refused. A
// tree that does not exist needs nothing: true.
bool ScheduleDirectoryDeleteAfterReboot(const kit::PathName& path);

// Cancels every pending operation whose source is `path` or lies below it
// (names compared without regard to case or to short and long forms).
// Operations of other programs on siblings that merely start with the same text
// stay.
bool RemovePendingDeletesUnder(const kit::PathName& path);

// The pending operations in the registry's order.
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when there are none recorded at all.
HRESULT ReadPendingMoves(std::vector<PendingMove>* moves);

// Points the reading and rewriting of the pending operations at another key for
// the scope's lifetime (tests only; not thread-safe). Scheduling itself is the
// system's and is not redirected.
class ScopedPendingMovesKeyOverride {
 public:
  ScopedPendingMovesKeyOverride(HKEY root, std::wstring key_path);
  ScopedPendingMovesKeyOverride(const ScopedPendingMovesKeyOverride&) = delete;
  ScopedPendingMovesKeyOverride& operator=(
      const ScopedPendingMovesKeyOverride&) = delete;
  ~ScopedPendingMovesKeyOverride();

 private:
  HKEY previous_root_;
  std::wstring previous_path_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_FILE_ITEMS_DELETE_AFTER_REBOOT_WIN_H_
