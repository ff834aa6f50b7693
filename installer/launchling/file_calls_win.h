#ifndef INSTALLER_LAUNCHLING_FILE_CALLS_WIN_H_
#define INSTALLER_LAUNCHLING_FILE_CALLS_WIN_H_

// The file calls of the payload extraction that tests put their own in place
// of: under Wine a write cannot be made to fail for want of space, and a
// file's creation time is not kept. A table of the system's functions, put in
// place process-wide: the cabinet library calls its writes back with the file
// handle alone, and the image has no run-time library to run a constructor.

#include <windows.h>

namespace launchling {

struct FileCalls {
  // WriteFile; FALSE with the thread's last error.
  BOOL(WINAPI* write_file)
  (HANDLE file, LPCVOID data, DWORD size, LPDWORD written,
   LPOVERLAPPED overlapped);
  // SetFileInformationByHandle; FALSE with the thread's last error.
  BOOL(WINAPI* set_file_information)
  (HANDLE file, FILE_INFO_BY_HANDLE_CLASS info_class, LPVOID info, DWORD size);
};

// The calls in force: the system's, unless a test put others in place.
const FileCalls& CurrentFileCalls();

// Puts `calls` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedFileCallsOverride {
 public:
  explicit ScopedFileCallsOverride(const FileCalls& calls);
  ScopedFileCallsOverride(const ScopedFileCallsOverride&) = delete;
  ScopedFileCallsOverride& operator=(const ScopedFileCallsOverride&) = delete;
  ~ScopedFileCallsOverride();

 private:
  FileCalls previous_;
};

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_FILE_CALLS_WIN_H_
