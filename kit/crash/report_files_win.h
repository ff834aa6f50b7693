#ifndef KIT_CRASH_REPORT_FILES_WIN_H_
#define KIT_CRASH_REPORT_FILES_WIN_H_

// Whole-file reads and writes of the crash layer's small files: report
// texts, time stamps, attachments.

#include <string>
#include <string_view>

#include "kit/path_name.h"

namespace kit {

// The first `max_size` bytes of the file; false when it cannot be opened or
// read.
bool ReadFileHead(const PathName& path, size_t max_size, std::string* data);

// Creates or replaces the file with `data`; false, with the Win32 error as
// the last error, when it cannot.
bool WriteWholeFile(const PathName& path, std::string_view data);

}  // namespace kit

#endif  // KIT_CRASH_REPORT_FILES_WIN_H_
