#include "installer/util/file_items/self_cleaning_temp_dir_win.h"

#include <windows.h>

#include "installer/util/file_items/delete_after_reboot_win.h"
#include "installer/util/file_items/file_system_win.h"
#include "kit/logging.h"

namespace installer {

using kit::PathName;

SelfCleaningTempDir::SelfCleaningTempDir() = default;

SelfCleaningTempDir::~SelfCleaningTempDir() {
  if (!temp_dir_.empty() && !Delete()) {
    LOG(WARNING) << "Failed to clean temp dir in dtor " << temp_dir_.value();
  }
}

PathName SelfCleaningTempDir::FindFirstMissingAncestor(const PathName& parent) {
  FileSystem& fs = GetFileSystem();
  if (fs.Exists(parent)) return PathName();
  PathName current = parent;
  PathName missing;
  for (;;) {
    if (fs.Exists(current)) break;
    missing = current;
    const PathName up = current.DirName();
    if (up == current) break;
    current = up;
  }
  const DWORD attributes = fs.GetAttributes(current);
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    LOG(WARNING) << "A non-directory is at the base of the path leading to a "
                    "desired temp "
                    "directory location: "
                 << current.value();
  }
  return missing;
}

bool SelfCleaningTempDir::Initialize(const PathName& parent,
                                     std::wstring_view name) {
  if (!temp_dir_.empty()) {
    LOG(ERROR) << "Attempting to re-initialize a SelfSelfCleaningTempDir.";
    return false;
  }
  const PathName temp_dir = parent.Append(name);
  // Looked for along the temporary directory's own chain of parents, the very
  // chain that Delete walks up. The parent as written may end in a separator
  // or double one, and then no name on that walk equals it: the walk would
  // pass the directories it created and go on up to the root.
  const PathName base_dir = FindFirstMissingAncestor(temp_dir.DirName());
  if (!GetFileSystem().MakeDirectories(temp_dir)) return false;
  base_dir_ = base_dir;
  temp_dir_ = temp_dir;
  return true;
}

bool SelfCleaningTempDir::Delete() {
  if (temp_dir_.empty()) {
    LOG(ERROR) << "Attempting to Delete an uninitialized SelfCleaningTempDir.";
    return false;
  }
  FileSystem& fs = GetFileSystem();
  bool schedule = false;
  if (!fs.RemoveTree(temp_dir_)) {
    LOG(WARNING) << "Failed to delete temporary directory " << temp_dir_.value()
                 << ". Scheduling for deletion at reboot.";
    if (!ScheduleDirectoryDeleteAfterReboot(temp_dir_)) return false;
    schedule = true;
  }
  if (!base_dir_.empty()) {
    // Once one ancestor stays, the ones above it cannot go before the restart
    // either.
    for (PathName next = temp_dir_.DirName();;) {
      if (schedule) {
        ScheduleEntryDeleteAfterReboot(next);
      } else if (!fs.RemoveEmptyDirectory(next)) {
        if (::GetLastError() != ERROR_DIR_NOT_EMPTY) {
          PLOG(WARNING) << "Error removing directory " << next.value();
        }
        ScheduleEntryDeleteAfterReboot(next);
        schedule = true;
      }
      const PathName up = next.DirName();
      if (next == base_dir_ || up == next) break;
      next = up;
    }
    base_dir_ = PathName();
  }
  temp_dir_ = PathName();
  return true;
}

}  // namespace installer
