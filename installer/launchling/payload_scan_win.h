#ifndef INSTALLER_LAUNCHLING_PAYLOAD_SCAN_WIN_H_
#define INSTALLER_LAUNCHLING_PAYLOAD_SCAN_WIN_H_

// What a scan of the program's payload resources found: the archive that
// `setup` unpacks from the image and `setup` itself, by resource name.

#include <windows.h>

#include "installer/launchling/exit_result_win.h"

namespace launchling {

// Filled while the resources are enumerated; empty texts and a zero size until
// something is met.
struct PayloadScan {
  wchar_t archive_name[kPathChars] = {};
  wchar_t archive_type[kResourceTypeChars] = {};
  wchar_t setup_name[kPathChars] = {};
  wchar_t setup_type[kResourceTypeChars] = {};
  // The locked resource data of `setup`, inside the mapped image.
  const void* setup_data = nullptr;
  DWORD setup_size = 0;
  // A Windows error; 0 while the scan goes well.
  DWORD error = 0;
};

// Takes one resource of a payload type. A name beginning with "tresk" names
// the archive, one beginning with "setup" names `setup` and keeps its bytes
// (ASCII letters compared without case). A second archive or `setup` records
// ERROR_TOO_MANY_NAMES, a name that does not fit ERROR_FILENAME_EXCED_RANGE,
// any other name ERROR_INVALID_DATA. True to go on enumerating, false once an
// error is recorded.
bool ClassifyPayloadResource(PayloadScan* scan, const wchar_t* name,
                             const void* data, DWORD size);

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_PAYLOAD_SCAN_WIN_H_
