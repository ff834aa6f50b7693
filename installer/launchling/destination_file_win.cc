#include "installer/launchling/destination_file_win.h"

#include "installer/launchling/file_calls_win.h"

namespace launchling {

HANDLE CreateDestinationFile(const wchar_t* path) {
  return ::CreateFileW(
      path, GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
      FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL, nullptr);
}

void DiscardDestinationFile(HANDLE file) {
  const DWORD error = ::GetLastError();
  const FileCalls& calls = CurrentFileCalls();
  // A cabinet entry may have made the file read-only before the expansion
  // failed, and a read-only file refuses its deletion.
  FILE_BASIC_INFO basic = {};
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  calls.set_file_information(file, FileBasicInfo, &basic, sizeof(basic));
  FILE_DISPOSITION_INFO disposition = {TRUE};
  calls.set_file_information(file, FileDispositionInfo, &disposition,
                             sizeof(disposition));
  ::CloseHandle(file);
  ::SetLastError(error);
}

}  // namespace launchling
