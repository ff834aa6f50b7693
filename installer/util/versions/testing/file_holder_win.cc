// A program for tests: holds a file open as a running program's image is
// held, so that a test can see what another process's use of a file does.
//
//   file_holder.exe <path> <ready event> <release event>
//
// Opens <path> for reading, letting others read it but neither write nor
// delete it, signals the named <ready event>, and lets go when the named
// <release event> is signalled. Exits with 1 when it cannot do so.

#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 1;
  const HANDLE file =
      ::CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
  const HANDLE release = ::OpenEventW(SYNCHRONIZE, FALSE, argv[3]);
  if (file == INVALID_HANDLE_VALUE || !ready || !release) return 1;
  ::SetEvent(ready);
  ::WaitForSingleObject(release, INFINITE);
  ::CloseHandle(file);
  return 0;
}
