#include "installer/util/preferences/installer_log_win.h"

#include <atomic>
#include <string>

#include "installer/util/file_items/file_system_win.h"
#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/string_conversions.h"
#include "kit/win/event_trace_log_sink.h"
#include "kit/win/opened_file.h"
#include "kit/win/user_rights.h"
#include "kit/win/windows_paths.h"

namespace installer {

kit::PathName GetInstallerLogPath(const InitialPreferences& preferences) {
  std::string log_file;
  if (preferences.GetString("log_file", &log_file))
    return kit::PathName(kit::UTF8ToWide(log_file));
  // An elevated process's own temporary directory may be the Windows "Temp"
  // folder, where every user can create files.
  const int key = kit::GetUserRights().IsUserAnAdmin() ? kit::PATH_SYSTEM_TEMP
                                                       : kit::PATH_TEMP_DIR;
  kit::PathName directory;
  if (!kit::GetPathLookup().Get(key, &directory))
    return kit::PathName(kInstallerLogFileName);
  return directory.Append(kInstallerLogFileName);
}

TruncateResult TruncateInstallerLog(const kit::PathName& path) {
  FileSystem& file_system = GetFileSystem();
  kit::FileInfo info;
  if (!file_system.GetInfo(path, &info) || info.size <= kMaxInstallerLogSize)
    return TruncateResult::kUntouched;
  // Opened to be deleted at the close, so that whatever goes wrong below, the
  // oversized log does not stay.
  kit::OpenedFile old_log(path, kit::OpenedFile::FLAG_OPEN |
                                    kit::OpenedFile::FLAG_READ |
                                    kit::OpenedFile::FLAG_SHARE_DELETE |
                                    kit::OpenedFile::FLAG_DELETE_ON_CLOSE);
  if (!old_log.IsValid()) {
    return file_system.DeleteOneFile(path) ? TruncateResult::kDeleted
                                           : TruncateResult::kUntouched;
  }
  // A ".tmp" left by a system that lost the delete-on-close mark in an
  // earlier move (Wine does) is replaced rather than blocking the move.
  const kit::PathName moved(path.value() + L".tmp");
  if (!file_system.MovePath(path, moved, MOVEFILE_REPLACE_EXISTING))
    return TruncateResult::kDeleted;
  std::string tail(kInstallerLogTailSize, '\0');
  const int64_t offset = info.size - kInstallerLogTailSize;
  int filled = 0;
  while (filled < kInstallerLogTailSize) {
    const int read = old_log.Read(offset + filled, tail.data() + filled,
                                  kInstallerLogTailSize - filled);
    if (read <= 0) break;
    filled += read;
  }
  if (filled == 0) return TruncateResult::kDeleted;
  bool written;
  {
    kit::OpenedFile new_log(path, kit::OpenedFile::FLAG_CREATE_ALWAYS |
                                      kit::OpenedFile::FLAG_WRITE);
    written =
        new_log.IsValid() && new_log.Write(0, tail.data(), filled) == filled;
  }
  return written || file_system.Exists(path) ? TruncateResult::kTruncated
                                             : TruncateResult::kDeleted;
}

void InitInstallerLogging(const InitialPreferences& preferences) {
  static std::atomic<bool> started{false};
  if (started.exchange(true)) return;
  bool disabled = false;
  if (preferences.GetBool("disable_logging", &disabled) && disabled) return;
  const kit::PathName path = GetInstallerLogPath(preferences);
  TruncateInstallerLog(path);
  kit::InitLogging({kit::LOG_TO_FILE, kit::WideToUTF8(path.value())});
  bool verbose = false;
  kit::SetMinLogLevel(preferences.GetBool("verbose_logging", &verbose) &&
                              verbose
                          ? kit::LOG_VERBOSE
                          : kit::LOG_ERROR);
  // Lives as long as the logging that calls it.
  static auto* sink = new kit::EventTraceLogSink(kInstallerLogProvider);
  kit::AddLogSink(sink);
}

}  // namespace installer
