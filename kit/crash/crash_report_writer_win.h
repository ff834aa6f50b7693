#ifndef KIT_CRASH_CRASH_REPORT_WRITER_WIN_H_
#define KIT_CRASH_CRASH_REPORT_WRITER_WIN_H_

// The handler's writing of one report folder for a client process: its
// minidump, its crash keys, its description and copies of its attachments.

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "kit/crash/handler_settings.h"
#include "kit/path_name.h"

namespace kit {

struct CrashReportRequest {
  HANDLE process = nullptr;  // With read and query access.
  DWORD process_id = 0;
  DWORD thread_id = 0;
  // The client's EXCEPTION_POINTERS, an address in the client; 0 for none.
  uint64_t exception_pointers = 0;
  bool lives_on = false;
  std::string_view crash_keys;  // Report text.
};

// Writes a new folder under the settings' dump directory's reports
// subdirectory (kit/crash/crash_reporting_win.h names the files). The
// minidump decides: without it there is no report (the folder goes again),
// while an attachment that cannot be copied is only logged. The folder is
// counted in the metrics directory when there is one.
bool WriteCrashReport(const HandlerSettings& settings,
                      const CrashReportRequest& request, PathName* report_dir);

}  // namespace kit

#endif  // KIT_CRASH_CRASH_REPORT_WRITER_WIN_H_
