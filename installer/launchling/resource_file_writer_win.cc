#include "installer/launchling/resource_file_writer_win.h"

#include "installer/launchling/destination_file_win.h"
#include "installer/launchling/file_calls_win.h"

namespace launchling {
namespace {

// Large enough that a payload of hundreds of megabytes takes few calls, small
// enough that no single call asks the system for an outsized transfer.
constexpr DWORD kMaxWriteBytes = 0x800000;

}  // namespace

bool WriteResourceToFile(const void* data, DWORD size, const wchar_t* path) {
  const HANDLE file = CreateDestinationFile(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  const BYTE* next = static_cast<const BYTE*>(data);
  for (DWORD left = size; left > 0;) {
    const DWORD chunk = left < kMaxWriteBytes ? left : kMaxWriteBytes;
    DWORD written = 0;
    const BOOL wrote =
        CurrentFileCalls().write_file(file, next, chunk, &written, nullptr);
    if (!wrote || written != chunk) {
      // A write to a file writes everything or fails; a short count is a
      // fault of the device.
      if (wrote) ::SetLastError(ERROR_WRITE_FAULT);
      DiscardDestinationFile(file);
      return false;
    }
    next += chunk;
    left -= chunk;
  }
  ::CloseHandle(file);
  return true;
}

}  // namespace launchling
