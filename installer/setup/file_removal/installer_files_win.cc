#include "installer/setup/file_removal/installer_files_win.h"

#include <windows.h>

#include "installer/setup/file_removal/empty_directories_win.h"
#include "installer/setup/file_removal/helper_process_delete_win.h"
#include "installer/util/file_items/delete_after_reboot_win.h"
#include "installer/util/file_items/file_system_win.h"
#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/win/directory_walker.h"
#include "kit/win/file_util.h"
#include "kit/win/user_rights.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

// Long enough for the running setup to have exited when the helper deletes
// its program.
constexpr DWORD kHelperDelayMs = 10000;

}  // namespace

bool MoveSetupOutOfInstallDir(const kit::PathName& setup_path) {
  // Users cannot write to the system's temporary directory, so nobody can
  // swap the moved program of an elevated setup.
  const int temp_key = kit::GetUserRights().IsUserAnAdmin()
                           ? kit::PATH_SYSTEM_TEMP
                           : kit::PATH_TEMP_DIR;
  kit::PathName temp_dir;
  if (!kit::GetPathLookup().Get(temp_key, &temp_dir)) return false;

  VLOG(1) << "Changing current directory to: " << temp_dir.value();
  if (!::SetCurrentDirectoryW(temp_dir.value().c_str()))
    PLOG(ERROR) << "Failed to change the current directory.";

  const kit::PathName base_name = setup_path.BaseName();
  kit::PathName moved;
  if (!kit::CreateTemporaryFileInDir(temp_dir, &moved)) {
    LOG(ERROR) << "Failed to create temporary file for " << base_name.value();
    return false;
  }
  VLOG(1) << "Attempting to move " << base_name.value()
          << " to: " << moved.value();
  if (!GetFileSystem().MovePath(setup_path, moved, MOVEFILE_REPLACE_EXISTING)) {
    PLOG(ERROR) << "Failed to move " << base_name.value() << " to "
                << moved.value();
    return false;
  }
  if (!ScheduleEntryDeleteAfterReboot(moved))
    DeleteFileByHelperProcess(moved, kHelperDelayMs);
  return true;
}

void RemoveInstallerFiles(const kit::PathName& target,
                          const kit::PathName& setup_path,
                          InstallStatus* status) {
  if (*status != kUninstallDone) return;
  if (target.empty()) {
    LOG(ERROR) << "No installation destination path.";
    *status = kUninstallFailed;
    return;
  }
  // Absolute from here on: the move changes the current directory, which a
  // relative path would be read against.
  const kit::PathName setup = kit::MakeAbsoluteFilePath(setup_path);
  if (!target.IsParent(setup)) {
    VLOG(1) << "setup.exe is not in target path. Skipping installer cleanup.";
    return;
  }
  const kit::PathName installer_dir = setup.DirName();
  VLOG(1) << "Removing all installer files.";
  MoveSetupOutOfInstallDir(setup);

  FileSystem& fs = GetFileSystem();
  bool failed = false;
  kit::DirectoryWalker walker(
      installer_dir, /*recursive=*/false,
      kit::DirectoryWalker::FILES | kit::DirectoryWalker::DIRECTORIES);
  for (kit::PathName entry = walker.Next(); !entry.empty();
       entry = walker.Next()) {
    VLOG(1) << "Deleting installer path " << entry.value();
    if (!fs.RemoveTree(entry)) {
      LOG(ERROR) << "Failed to delete path: " << entry.value();
      failed = true;
    }
  }
  if (failed ||
      DeleteDirectoryIfEmpty(installer_dir) != DirDeleteResult::kDeleted ||
      DeleteDirectoryIfEmpty(installer_dir.DirName()) !=
          DirDeleteResult::kDeleted ||
      DeleteInstallDirectoriesIfEmpty(target) == DirDeleteResult::kFailed) {
    *status = kUninstallFailed;
  }
}

}  // namespace installer
