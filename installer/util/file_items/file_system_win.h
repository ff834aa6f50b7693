#ifndef INSTALLER_UTIL_FILE_ITEMS_FILE_SYSTEM_WIN_H_
#define INSTALLER_UTIL_FILE_ITEMS_FILE_SYSTEM_WIN_H_

#include <windows.h>

#include <vector>

#include "kit/path_name.h"
#include "kit/win/file_util.h"

namespace installer {

// The file-system calls that the transactional file code makes, one method per
// system call or kit facility. They report failure the system's way: false (or
// INVALID_FILE_ATTRIBUTES) with the reason left as the thread's last error.
// Tests put a fault-injecting implementation in place to reach the retry,
// fallback and undo paths that a healthy disk never takes.
class FileSystem {
 public:
  struct Entry {
    kit::PathName path;
    DWORD attributes = 0;
  };

  virtual ~FileSystem() = default;

  // MoveFileExW; an empty `to` passes no destination (a delete at reboot).
  virtual bool MovePath(const kit::PathName& from, const kit::PathName& to,
                        DWORD flags) = 0;
  // CopyFileW, failing when `to` exists.
  virtual bool CopyFileNoReplace(const kit::PathName& from,
                                 const kit::PathName& to) = 0;
  // DeleteFileW.
  virtual bool DeleteOneFile(const kit::PathName& path) = 0;
  // RemoveDirectoryW.
  virtual bool RemoveEmptyDirectory(const kit::PathName& path) = 0;
  // CreateDirectoryW without security attributes; an existing directory is a
  // failure.
  virtual bool MakeDirectory(const kit::PathName& path) = 0;
  // The kit's creation of a directory with all its missing ancestors.
  virtual bool MakeDirectories(const kit::PathName& path) = 0;
  // The kit's new, uniquely named directory inside `parent`.
  virtual bool MakeUniqueDirectory(const kit::PathName& parent,
                                   kit::PathName* created) = 0;
  // GetFileAttributesW.
  virtual DWORD GetAttributes(const kit::PathName& path) = 0;
  // SetFileAttributesW.
  virtual bool SetAttributes(const kit::PathName& path, DWORD attributes) = 0;
  // The kit's existence test.
  virtual bool Exists(const kit::PathName& path) = 0;
  // The kit's file information.
  virtual bool GetInfo(const kit::PathName& path, kit::FileInfo* info) = 0;
  // The direct children of `dir` (files and directories, in walk order) through
  // the kit's walker. Returns the first error the walk met other than the end
  // of the listing, or 0; the children found before an error are kept.
  virtual DWORD ListChildren(const kit::PathName& dir,
                             std::vector<Entry>* children) = 0;
  // The kit's RemoveTree, which deletes links and never follows them.
  virtual bool RemoveTree(const kit::PathName& path) = 0;
  // Waits before a retry.
  virtual void Pause(DWORD milliseconds) = 0;
};

// The file system in use: the real one unless a test has put another in place.
FileSystem& GetFileSystem();

// The real file system, for wrappers that pass calls through.
FileSystem& GetRealFileSystem();

// Puts `file_system` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedFileSystemOverride {
 public:
  explicit ScopedFileSystemOverride(FileSystem* file_system);
  ScopedFileSystemOverride(const ScopedFileSystemOverride&) = delete;
  ScopedFileSystemOverride& operator=(const ScopedFileSystemOverride&) = delete;
  ~ScopedFileSystemOverride();

 private:
  FileSystem* previous_;
};

// True for a directory that is a link, junction or other reparse point: the
// code that walks trees never enters one, so a planted link cannot lead a copy
// or delete outside the tree.
inline bool IsDirectoryLink(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace installer

#endif  // INSTALLER_UTIL_FILE_ITEMS_FILE_SYSTEM_WIN_H_
