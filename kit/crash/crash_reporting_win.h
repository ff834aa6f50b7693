#ifndef KIT_CRASH_CRASH_REPORTING_WIN_H_
#define KIT_CRASH_CRASH_REPORTING_WIN_H_

// Crash reporting for the kit's programs. A program starts it once; it then
// runs a handler: the same program started again as a child with the
// handler's process type, which waits on its client and, when the client
// crashes (or asks for a dump while it lives on), writes a report folder
// under the client's dump location: the minidump, the crash keys, a
// description and copies of the attachments. The handler ends when its
// client ends, sending what it wrote when the client allows it.

#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "kit/clock.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"

namespace kit {

// The value of the switch "type" that makes a process the crash handler.
inline constexpr char kCrashHandlerProcessType[] = "crashpad-handler";
// The switch that keeps a process from starting crash reporting.
inline constexpr char kDisableCrashReportingSwitch[] = "disable-breakpad";
// The switches by which a client tells its handler what to serve.
inline constexpr char kProcessTypeSwitch[] = "type";
inline constexpr char kUserDataDirSwitch[] = "user-data-dir";
inline constexpr char kCrashClientSwitch[] = "crash-client";

// The report folders of a dump location sit in this subdirectory.
inline constexpr wchar_t kCrashReportsDirName[] = L"reports";
// A report folder's files.
inline constexpr wchar_t kMinidumpFileName[] = L"minidump.dmp";
inline constexpr wchar_t kCrashKeysFileName[] = L"crash_keys.txt";
inline constexpr wchar_t kReportDescriptionFileName[] = L"report.txt";
inline constexpr wchar_t kAttachmentsDirName[] = L"attachments";

// The exception codes with which the process ends when abort() is called
// and when a C++ exception (or anything else) reaches std::terminate: the
// C runtime would otherwise end the process quietly with code 3.
inline constexpr unsigned long kAbortExceptionCode = 0xE0000002;
inline constexpr unsigned long kTerminateExceptionCode = 0xE0000001;

struct CrashReportingOptions {
  // Recorded with each report ("Tresk Installer", "tunnel-keep").
  std::string process_type;
  // Handed to the handler, which keeps its own log there when it is not
  // empty.
  PathName user_data_dir;
  // The handler program; empty for this program itself.
  PathName handler_path;
  // Copied into each report, in order; a missing file is left out.
  std::vector<PathName> attachments;
  // For a program whose own start is timed: the handler is started on a
  // thread of its own and the start returns without waiting for it. A crash
  // or dump asked for before the handler serves waits until it does; one
  // whose handler could not be started, or ended without serving, is a
  // failed report (the failure logged by the thread).
  bool start_in_background = false;
};

// Asks the installed client (kit/crash/crash_reporter_client.h) where
// reports go, starts the handler and waits until it serves this process
// (unless it starts in the background), then routes every crash to it:
// unhandled exceptions, abort() and std::terminate. The dump location is
// made protected when the client names a protected root. False, with nothing
// changed, when the switch kDisableCrashReportingSwitch is present, when
// reporting already runs, when the client has no dump location that can be
// created (or refuses it), or when the handler does not start in the
// foreground (each logged).
bool StartCrashReporting(const CrashReportingOptions& options);

// The handler's whole life, for a process whose switch `process_type_switch`
// is kCrashHandlerProcessType: it serves the client named by
// kCrashClientSwitch until that client ends. `user_data_dir`, or else the
// value of `user_data_dir_switch`, holds its log when not empty. Reads no
// install details. Returns the process's exit code: 0, or 1 when the
// command line names no client it can serve.
int RunAsCrashHandler(const CommandLineArgs& command_line,
                      const PathName& user_data_dir,
                      std::string_view process_type_switch,
                      std::string_view user_data_dir_switch);

// Writes a report of this process as it is now, and lives on. One call site
// makes at most one report in 24 hours, across processes (a time stamp per
// site in the dump location). True when a report was written; false when
// reporting is not running, the site's limit holds or the handler failed.
bool DumpWithoutCrashing(
    std::source_location site = std::source_location::current());

// Makes DumpWithoutCrashing read the time from `clock` for the life of the
// scope (tests).
class ScopedDumpClockOverride {
 public:
  explicit ScopedDumpClockOverride(const Clock* clock);
  ScopedDumpClockOverride(const ScopedDumpClockOverride&) = delete;
  ScopedDumpClockOverride& operator=(const ScopedDumpClockOverride&) = delete;
  ~ScopedDumpClockOverride();

 private:
  const Clock* previous_;
};

// Creates a dump location with its missing parents (an existing one
// counts); false, logged, when it cannot.
bool CreateCrashDumpDirectory(const PathName& dir);

// The protected form, for a client that names a protected root: every level
// from below `root` down to `dir` is made, or taken over, as a folder of
// kProtectedCrashDumpDirectorySddl (kit/win/protected_directory.h), so that
// no other user reads the dumps or steers where they are written. A level
// that is a link, a file or another user's refuses the location: false,
// with an ERROR line, and nothing is written there.
inline constexpr wchar_t kProtectedCrashDumpDirectorySddl[] =
    L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
bool CreateProtectedCrashDumpDirectory(const PathName& root,
                                       const PathName& dir);

}  // namespace kit

#endif  // KIT_CRASH_CRASH_REPORTING_WIN_H_
