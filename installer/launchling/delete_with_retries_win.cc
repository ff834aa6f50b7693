#include "installer/launchling/delete_with_retries_win.h"

namespace launchling {
namespace {

// A scanner or indexer that holds a fresh file usually lets go within seconds;
// a hundred tenths of a second bound the wait for an object that stays held.
constexpr DWORD kMaxAttempts = 100;
constexpr DWORD kRetryPauseMilliseconds = 100;

constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Backup semantics let directories open; a reparse point is opened (and so
// deleted) itself, never what it points to.
constexpr DWORD kOpenFlags =
    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;

RetrySleep g_retry_sleep = &::Sleep;
OpenCall g_open = &::CreateFileW;

// Sets the delete disposition of `path`: 0 when set, else the error of the
// open or of the disposition.
DWORD MarkForDeletion(const wchar_t* path) {
  const HANDLE object = g_open(path, DELETE, kShareAll, nullptr, OPEN_EXISTING,
                               kOpenFlags, nullptr);
  if (object == INVALID_HANDLE_VALUE) return ::GetLastError();
  FILE_DISPOSITION_INFO disposition = {TRUE};
  const DWORD error =
      ::SetFileInformationByHandle(object, FileDispositionInfo, &disposition,
                                   sizeof(disposition))
          ? ERROR_SUCCESS
          : ::GetLastError();
  ::CloseHandle(object);
  return error;
}

// True when `path` was read-only and no longer is.
bool ClearReadOnly(const wchar_t* path) {
  const HANDLE object =
      g_open(path, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, kShareAll,
             nullptr, OPEN_EXISTING, kOpenFlags, nullptr);
  if (object == INVALID_HANDLE_VALUE) return false;
  bool cleared = false;
  FILE_BASIC_INFO info;
  if (::GetFileInformationByHandleEx(object, FileBasicInfo, &info,
                                     sizeof(info)) &&
      (info.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
    // Zero times and zero attributes mean "unchanged", so an object with no
    // other attribute is set to normal instead.
    FILE_BASIC_INFO change = {};
    change.FileAttributes = info.FileAttributes & ~FILE_ATTRIBUTE_READONLY;
    if (change.FileAttributes == 0)
      change.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    cleared = ::SetFileInformationByHandle(object, FileBasicInfo, &change,
                                           sizeof(change));
  }
  ::CloseHandle(object);
  return cleared;
}

}  // namespace

bool DeleteWithRetries(const wchar_t* path, DWORD* attempts) {
  DWORD count = 1;
  bool marked = false;
  bool read_only_cleared = false;
  bool deleted = false;
  for (;;) {
    const DWORD error = MarkForDeletion(path);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      deleted = true;
      break;
    }
    // Closing the marked handle normally removes the object, so the next open
    // fails with "not found". One that is still there after being marked is
    // waited for like a held one.
    if (error == ERROR_SUCCESS && !marked) {
      marked = true;
      continue;
    }
    // Clearing happens once, so an attribute that comes back cannot loop.
    if (error == ERROR_ACCESS_DENIED && !read_only_cleared &&
        ClearReadOnly(path)) {
      read_only_cleared = true;
      continue;
    }
    const bool worth_waiting =
        error == ERROR_SUCCESS || error == ERROR_ACCESS_DENIED ||
        error == ERROR_SHARING_VIOLATION || error == ERROR_DIR_NOT_EMPTY;
    if (!worth_waiting || count >= kMaxAttempts) break;
    ++count;
    g_retry_sleep(kRetryPauseMilliseconds);
  }
  *attempts = count;
  return deleted;
}

ScopedRetrySleepOverride::ScopedRetrySleepOverride(RetrySleep sleep)
    : previous_(g_retry_sleep) {
  g_retry_sleep = sleep;
}

ScopedRetrySleepOverride::~ScopedRetrySleepOverride() {
  g_retry_sleep = previous_;
}

ScopedOpenOverride::ScopedOpenOverride(OpenCall open) : previous_(g_open) {
  g_open = open;
}

ScopedOpenOverride::~ScopedOpenOverride() { g_open = previous_; }

}  // namespace launchling
