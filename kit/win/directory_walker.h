#ifndef KIT_WIN_DIRECTORY_WALKER_H_
#define KIT_WIN_DIRECTORY_WALKER_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/path_name.h"

namespace kit {

// Lists the entries below a directory, one per Next(). A directory that is a
// reparse point (a link or junction) is listed like any directory but never
// entered, so a walk cannot leave the tree it was given. "." and ".." are never
// listed.
class DirectoryWalker {
 public:
  enum Kinds { FILES = 0x1, DIRECTORIES = 0x2 };

  // `pattern` filters the listed names with the shell's wildcards ('*', '?', no
  // letter case); a recursive walk enters every subdirectory whatever the
  // pattern.
  DirectoryWalker(const PathName& root, bool recursive, int kinds,
                  std::wstring pattern = L"*");
  DirectoryWalker(const DirectoryWalker&) = delete;
  DirectoryWalker& operator=(const DirectoryWalker&) = delete;
  ~DirectoryWalker();

  // The next entry's full path, or an empty path when the walk is over.
  PathName Next();

  // About the entry Next() returned last.
  const WIN32_FIND_DATAW& find_data() const { return find_data_; }
  bool IsDirectory() const {
    return find_data_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  }
  bool IsReparsePoint() const {
    return find_data_.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
  }
  int64_t GetSize() const;

  // The first Win32 error the walk met (0 when none). A directory that cannot
  // be listed stops only its own part of the walk; the error of a missing
  // pattern match is not an error.
  DWORD error() const { return error_; }

 private:
  void RecordError(DWORD error);

  const bool recursive_;
  const int kinds_;
  const std::wstring pattern_;
  std::vector<PathName> pending_;  // Directories still to list, next one last.
  PathName current_dir_;
  HANDLE find_ = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW find_data_ = {};
  DWORD error_ = 0;
};

}  // namespace kit

#endif  // KIT_WIN_DIRECTORY_WALKER_H_
