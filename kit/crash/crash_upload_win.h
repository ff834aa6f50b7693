#ifndef KIT_CRASH_CRASH_UPLOAD_WIN_H_
#define KIT_CRASH_CRASH_UPLOAD_WIN_H_

// Sending one written report folder through the uploader in use
// (kit/crash/report_uploader.h).

#include <string>

#include "kit/path_name.h"

namespace kit {

// Posts the report's description and crash keys as fields and its minidump
// and attachments as files to `url`. False when the folder cannot be read
// or the post fails.
bool UploadCrashReport(const PathName& report_dir, const std::string& url);

}  // namespace kit

#endif  // KIT_CRASH_CRASH_UPLOAD_WIN_H_
