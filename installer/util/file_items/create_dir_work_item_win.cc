#include "installer/util/file_items/create_dir_work_item_win.h"

#include "installer/util/file_items/file_system_win.h"
#include "kit/logging.h"

namespace installer {

CreateDirWorkItem::CreateDirWorkItem(const kit::PathName& path) : path_(path) {}

CreateDirWorkItem::~CreateDirWorkItem() = default;

bool CreateDirWorkItem::DoImpl() {
  if (!path_.IsAbsolute()) return false;
  if (CreateDirectories(path_, path_) == 0) return true;
  const DWORD attributes = GetFileSystem().GetAttributes(path_);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      return false;
    PLOG(ERROR) << "Presuming that " << path_.value()
                << " is a directory since its attributes cannot be read";
    return true;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return true;
  LOG(ERROR) << path_.value()
             << " exists but is not a directory (attributes = " << attributes
             << ")";
  return false;
}

DWORD CreateDirWorkItem::CreateDirectories(const kit::PathName& message_path,
                                           const kit::PathName& path) {
  FileSystem& fs = GetFileSystem();
  const kit::PathName parent = path.DirName();
  if (parent == path) {
    LOG(ERROR) << "Failed to create any ancestor of directory "
               << message_path.value();
    return ERROR_NO_MORE_FILES;
  }
  if (fs.MakeDirectory(path)) {
    VLOG(1) << "Created directory " << path.value();
    top_path_ = path;
    return ERROR_SUCCESS;
  }
  const DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS) {
    VLOG(1) << "File or directory " << path.value() << " already exists.";
    return ERROR_ALREADY_EXISTS;
  }
  const DWORD parent_result = CreateDirectories(message_path, parent);
  switch (parent_result) {
    case ERROR_SUCCESS:
      // The chain above was just made; the highest of it stays the one
      // recorded.
      if (!fs.MakeDirectory(path)) {
        const DWORD retry_error = ::GetLastError();
        PLOG(ERROR) << "Failed to create directory " << path.value();
        return retry_error;
      }
      VLOG(1) << "Created directory " << path.value();
      return ERROR_SUCCESS;
    case ERROR_NO_MORE_FILES:
      return error;
    case ERROR_ALREADY_EXISTS:
      // The parent is there, so the first failure is the real cause.
      ::SetLastError(error);
      PLOG(ERROR) << "Failed to create directory " << path.BaseName().value()
                  << " in existing parent " << parent.value();
      return error;
    default:
      return parent_result;
  }
}

void CreateDirWorkItem::RollbackImpl() {
  if (top_path_.empty()) return;
  FileSystem& fs = GetFileSystem();
  // A directory that gained contents meanwhile is not empty and stays.
  for (kit::PathName current = path_;;) {
    fs.RemoveEmptyDirectory(current);
    const kit::PathName parent = current.DirName();
    if (current == top_path_ || parent == current) break;
    current = parent;
  }
}

}  // namespace installer
