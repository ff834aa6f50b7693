#ifndef INSTALLER_LAUNCHLING_TESTING_FAKE_FILE_CALLS_WIN_H_
#define INSTALLER_LAUNCHLING_TESTING_FAKE_FILE_CALLS_WIN_H_

// Test support: file calls that record what they are asked and pass it on to
// the system, unless a write is set to fail.

#include <windows.h>

#include <vector>

#include "installer/launchling/file_calls_win.h"

namespace launchling::test_support {

// In place for its lifetime; one at a time.
class FakeFileCalls {
 public:
  struct Write {
    const void* data;
    DWORD size;
  };

  FakeFileCalls();
  FakeFileCalls(const FakeFileCalls&) = delete;
  FakeFileCalls& operator=(const FakeFileCalls&) = delete;
  ~FakeFileCalls();

  // The write, counted from 1, that fails with `write_error` instead of
  // writing; 0 for none.
  size_t failing_write = 0;
  DWORD write_error = ERROR_DISK_FULL;

  // Every write asked for, the failing one too.
  std::vector<Write> writes;
  // The FileBasicInfo changes asked for.
  std::vector<FILE_BASIC_INFO> basic_infos;

 private:
  static BOOL WINAPI WriteFile(HANDLE file, LPCVOID data, DWORD size,
                               LPDWORD written, LPOVERLAPPED overlapped);
  static BOOL WINAPI SetFileInformation(HANDLE file,
                                        FILE_INFO_BY_HANDLE_CLASS info_class,
                                        LPVOID info, DWORD size);

  static FakeFileCalls* current_;
  ScopedFileCallsOverride override_;
};

}  // namespace launchling::test_support

#endif  // INSTALLER_LAUNCHLING_TESTING_FAKE_FILE_CALLS_WIN_H_
