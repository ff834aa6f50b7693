#include "installer/launchling/payload_scan_win.h"

#include "installer/launchling/bounded_text.h"

namespace launchling {

bool ClassifyPayloadResource(PayloadScan* scan, const wchar_t* name,
                             const void* data, DWORD size) {
  if (StartsWithNoCase(name, L"tresk")) {
    if (scan->archive_name[0]) {
      scan->error = ERROR_TOO_MANY_NAMES;
    } else if (!BoundedCopy(scan->archive_name, kPathChars, name)) {
      scan->error = ERROR_FILENAME_EXCED_RANGE;
    }
  } else if (StartsWithNoCase(name, L"setup")) {
    if (scan->setup_size != 0) {
      scan->error = ERROR_TOO_MANY_NAMES;
    } else if (!BoundedCopy(scan->setup_name, kPathChars, name)) {
      scan->error = ERROR_FILENAME_EXCED_RANGE;
    } else {
      scan->setup_data = data;
      scan->setup_size = size;
    }
  } else {
    scan->error = ERROR_INVALID_DATA;
  }
  return scan->error == 0;
}

}  // namespace launchling
