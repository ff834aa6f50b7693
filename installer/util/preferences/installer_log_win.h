#ifndef INSTALLER_UTIL_PREFERENCES_INSTALLER_LOG_WIN_H_
#define INSTALLER_UTIL_PREFERENCES_INSTALLER_LOG_WIN_H_

// Setup's own log: where it lies, how an oversized one is cut back to its
// tail, and how the preferences start logging into it.

#include <windows.h>

#include <cstdint>

#include "installer/util/preferences/initial_preferences.h"
#include "kit/path_name.h"

namespace installer {

inline constexpr wchar_t kInstallerLogFileName[] = L"treskon_installer.log";
// A log above this size is cut back to its last kInstallerLogTailSize bytes.
inline constexpr int64_t kMaxInstallerLogSize = 1024 * 1024;
inline constexpr int kInstallerLogTailSize = 512 * 1024;

// The event-trace provider of setup's log lines:
// {93BCE0BF-3FAF-43B1-9E28-BEB6FAB5ECE7}.
inline constexpr GUID kInstallerLogProvider = {
    0x93bce0bf,
    0x3faf,
    0x43b1,
    {0x9e, 0x28, 0xbe, 0xb6, 0xfa, 0xb5, 0xec, 0xe7}};

enum class TruncateResult {
  kUntouched = 0,
  kTruncated = 1,
  kDeleted = 2,
};

// The preference "log_file" when set; otherwise kInstallerLogFileName in the
// system's temporary directory for an administrator (one that only
// administrators can write to, so no user can plant the file or a link in
// its place) or in the user's own temporary directory. When that directory
// cannot be found, the bare file name.
kit::PathName GetInstallerLogPath(const InitialPreferences& preferences);

// Cuts a log above kMaxInstallerLogSize back to its tail: the log is opened
// to be deleted when closed, moved aside to "<path>.tmp" (through the
// installer's file system), its tail read from the open handle and written
// as a new file at `path`. Memory holds the tail only. A log that cannot be
// opened, or moved aside, is deleted instead.
TruncateResult TruncateInstallerLog(const kit::PathName& path);

// Once per process (later calls do nothing, whatever their preferences):
// unless "disable_logging" is set, cuts the log back, then logs into it alone
// (appending) from ERROR up, or from VERBOSE1 up with "verbose_logging", and
// also to event tracing under kInstallerLogProvider while a session listens.
void InitInstallerLogging(const InitialPreferences& preferences);

}  // namespace installer

#endif  // INSTALLER_UTIL_PREFERENCES_INSTALLER_LOG_WIN_H_
