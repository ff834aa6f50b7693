#ifndef INSTALLER_UTIL_VERSIONS_TESTING_SCOPED_FILE_IN_USE_WIN_H_
#define INSTALLER_UTIL_VERSIONS_TESTING_SCOPED_FILE_IN_USE_WIN_H_

// Test support: a file held open by another process, as a running old
// browser holds its executable.

#include <windows.h>

#include "kit/path_name.h"

namespace installer::test_support {

// Starts the file holder program `holder` on `path` and waits until it holds
// the file: others may still read it, but nobody can lock, write or delete
// it. The holder lets go, and is waited for, when the scope ends.
class ScopedFileInUse {
 public:
  ScopedFileInUse(const wchar_t* holder, const kit::PathName& path);
  ScopedFileInUse(const ScopedFileInUse&) = delete;
  ScopedFileInUse& operator=(const ScopedFileInUse&) = delete;
  ~ScopedFileInUse();

  // False (with a test failure) when the holder could not take the file.
  bool holding() const { return holding_; }

 private:
  HANDLE ready_ = nullptr;
  HANDLE release_ = nullptr;
  HANDLE process_ = nullptr;
  bool holding_ = false;
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_VERSIONS_TESTING_SCOPED_FILE_IN_USE_WIN_H_
