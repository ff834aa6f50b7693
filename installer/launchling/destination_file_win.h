#ifndef INSTALLER_LAUNCHLING_DESTINATION_FILE_WIN_H_
#define INSTALLER_LAUNCHLING_DESTINATION_FILE_WIN_H_

// The file that `setup` (or its cabinet) is written to: created anew, held
// without letting others read or write it, and removed whole when the write
// does not complete.

#include <windows.h>

namespace launchling {

// CreateFileW of `path`, always created anew, for write and delete access,
// sharing only deletion, for sequential writing. INVALID_HANDLE_VALUE, with
// the thread's last error, on failure.
HANDLE CreateDestinationFile(const wchar_t* path);

// Marks `file` for deletion and closes it, so that no partial file stays. A
// read-only attribute set on the way is cleared first. The thread's last error
// is left as it was.
void DiscardDestinationFile(HANDLE file);

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_DESTINATION_FILE_WIN_H_
