#ifndef INSTALLER_LAUNCHLING_LAUNCH_FILE_LOCK_WIN_H_
#define INSTALLER_LAUNCHLING_LAUNCH_FILE_LOCK_WIN_H_

// Handles on `launchling`'s own file and on its temporary directory that keep
// both in place while `setup` runs: an elevated `setup` reads the payload from
// the one by path and runs from the other, usually in a folder the user can
// write, where another process could otherwise rename them and put its own in
// their place.

#include <windows.h>

namespace launchling {

class LaunchFileLock {
 public:
  LaunchFileLock() = default;
  LaunchFileLock(const LaunchFileLock&) = delete;
  LaunchFileLock& operator=(const LaunchFileLock&) = delete;
  ~LaunchFileLock() { Release(); }

  // Opens `own_path` and the directory `temp_dir` for reading, sharing read
  // alone, so that neither can be written, renamed or deleted while held; a
  // reparse point is opened itself. False, holding nothing, with the Windows
  // error of the failed open as the thread's last error.
  bool Hold(const wchar_t* own_path, const wchar_t* temp_dir);

  // Closes both; the directory can then be deleted.
  void Release();

 private:
  HANDLE own_file_ = INVALID_HANDLE_VALUE;
  HANDLE temp_dir_ = INVALID_HANDLE_VALUE;
};

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_LAUNCH_FILE_LOCK_WIN_H_
