#ifndef KIT_WIN_FILE_UTIL_H_
#define KIT_WIN_FILE_UTIL_H_

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "kit/file_error.h"
#include "kit/path_name.h"

namespace kit {

// File-system helpers over the wide Win32 calls. On failure they return false
// and leave the Win32 error as the thread's last error, for the caller to log.

bool PathExists(const PathName& path);
bool DirectoryExists(const PathName& path);

// Creates `path` and every missing ancestor. An existing directory counts as
// created; a file in the way is a failure. `error` (optional) receives the
// failure's kind.
bool CreateDirectoryAndGetError(const PathName& path, FileError* error);

// Creates a new directory with a unique name that starts with `prefix` inside
// `base_dir`. With `descriptor` (SDDL text) the directory is created with that
// security through the access-control seam (kit/win/path_acl.h), so it never
// exists with the rights it would inherit; without, with the default security.
bool CreateTemporaryDirInDir(const PathName& base_dir, std::wstring_view prefix,
                             PathName* new_dir,
                             const wchar_t* descriptor = nullptr);
// Creates a new directory with a unique name that starts with `prefix` inside
// the temporary directory that suits the process: the system's, which users
// cannot write to, for an administrator whose token is not split (as under
// LocalSystem); the user's for everyone else, whose processes could not write
// to the system's.
bool CreateNewTempDirectory(std::wstring_view prefix, PathName* new_dir);
// Creates a new, empty file with a unique name inside `dir`.
bool CreateTemporaryFileInDir(const PathName& dir, PathName* temp_file);

// Deletes one file (clearing its read-only attribute when that is what stops
// it). An absent file counts as deleted.
bool RemoveFile(const PathName& path);

// Deletes a file, or a directory with everything below it. A link (any reparse
// point) is deleted itself and never followed, wherever it is met. An absent
// path counts as deleted. The walk goes on past an entry it cannot delete, and
// then reports the first error.
bool RemoveTree(const PathName& path);

struct FileInfo {
  int64_t size = 0;
  bool is_directory = false;
  bool is_reparse_point = false;
  DWORD attributes = 0;
  int64_t last_modified = 0;  // Microseconds since 1601-01-01 UTC.
};
bool GetFileInfo(const PathName& path, FileInfo* info);

// `path` made absolute against the current directory, with "." and ".."
// components resolved (GetFullPathNameW); the path need not exist. Empty when
// `path` is empty or cannot be resolved.
PathName MakeAbsoluteFilePath(const PathName& path);

}  // namespace kit

#endif  // KIT_WIN_FILE_UTIL_H_
