#include "installer/launchling/launch_file_lock_win.h"

namespace launchling {
namespace {

// Read access, so that the system records the sharing the handle allows
// (a handle without data access leaves others free to do anything).
HANDLE OpenShared(const wchar_t* path, DWORD share, DWORD flags) {
  return ::CreateFileW(path, GENERIC_READ, share, nullptr, OPEN_EXISTING,
                       flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

void Close(HANDLE* handle) {
  if (*handle == INVALID_HANDLE_VALUE) return;
  ::CloseHandle(*handle);
  *handle = INVALID_HANDLE_VALUE;
}

}  // namespace

bool LaunchFileLock::Hold(const wchar_t* own_path, const wchar_t* temp_dir) {
  Release();
  own_file_ = OpenShared(own_path, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL);
  if (own_file_ == INVALID_HANDLE_VALUE) return false;
  // Files are still created and deleted inside: only the directory object
  // itself is held.
  temp_dir_ = OpenShared(temp_dir, FILE_SHARE_READ, FILE_FLAG_BACKUP_SEMANTICS);
  if (temp_dir_ != INVALID_HANDLE_VALUE) return true;
  const DWORD error = ::GetLastError();
  Release();
  ::SetLastError(error);
  return false;
}

void LaunchFileLock::Release() {
  Close(&temp_dir_);
  Close(&own_file_);
}

}  // namespace launchling
