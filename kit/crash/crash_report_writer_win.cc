#include "kit/crash/crash_report_writer_win.h"

// dbghelp.h needs the types of windows.h.
#include <dbghelp.h>

#include <string>

#include "absl/strings/str_format.h"
#include "kit/crash/crash_reporting_win.h"
#include "kit/crash/report_files_win.h"
#include "kit/crash/report_text.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"

namespace kit {
namespace {

constexpr wchar_t kMetricsFileName[] = L"crash_metrics.txt";

bool WriteMinidump(const HandlerSettings& settings,
                   const CrashReportRequest& request, const PathName& path) {
  OpenedFile file(path,
                  OpenedFile::FLAG_CREATE_ALWAYS | OpenedFile::FLAG_WRITE);
  if (!file.IsValid()) return false;
  MINIDUMP_EXCEPTION_INFORMATION exception = {};
  exception.ThreadId = request.thread_id;
  exception.ExceptionPointers =
      reinterpret_cast<EXCEPTION_POINTERS*>(request.exception_pointers);
  exception.ClientPointers = TRUE;
  const auto type = static_cast<MINIDUMP_TYPE>(
      settings.larger_dumps
          ? MiniDumpWithDataSegs | MiniDumpWithIndirectlyReferencedMemory
          : MiniDumpNormal);
  // Given a process it does not know, the writer registers it with every
  // module's symbols and debug information loaded, which no minidump holds
  // (the module list comes from the process itself). Under Wine that took
  // most of a dump's minute: each module's debug information parsed, and
  // the unwind data of every function read out of the client one by one
  // and added as a memory range of its own. Registered without its modules
  // first, the process gets the minidump alone.
  const bool registered = ::SymInitializeW(request.process, nullptr, FALSE);
  const BOOL written = ::MiniDumpWriteDump(
      request.process, request.process_id, file.handle(), type,
      request.exception_pointers ? &exception : nullptr, nullptr, nullptr);
  const DWORD error = ::GetLastError();
  if (registered) ::SymCleanup(request.process);
  ::SetLastError(error);
  return written;
}

void CopyAttachments(const HandlerSettings& settings, const PathName& dir) {
  const PathName attachments = dir.Append(kAttachmentsDirName);
  int index = 0;
  for (const PathName& attachment : settings.attachments) {
    // Numbered in their order, so that two of one name both stay.
    const PathName copy = attachments.Append(std::to_wstring(++index) + L"-" +
                                             attachment.BaseName().value());
    if (!CreateDirectoryAndGetError(attachments, nullptr) ||
        !::CopyFileW(attachment.value().c_str(), copy.value().c_str(), FALSE)) {
      PLOG(WARNING) << "Crash report attachment " << attachment.value()
                    << " not copied";
    }
  }
}

void CountReport(const HandlerSettings& settings, const PathName& dir) {
  if (settings.metrics_dir.empty()) return;
  OpenedFile file(settings.metrics_dir.Append(kMetricsFileName),
                  OpenedFile::FLAG_OPEN_ALWAYS | OpenedFile::FLAG_WRITE);
  const std::string line =
      "report=" + WideToUTF8(dir.BaseName().value()) + "\n";
  if (!file.IsValid() || file.Write(file.GetLength(), line.data(),
                                    static_cast<int>(line.size())) !=
                             static_cast<int>(line.size())) {
    PLOG(WARNING) << "Crash report not counted";
  }
}

}  // namespace

bool WriteCrashReport(const HandlerSettings& settings,
                      const CrashReportRequest& request, PathName* report_dir) {
  const PathName reports = settings.dump_dir.Append(kCrashReportsDirName);
  PathName dir;
  if (!CreateDirectoryAndGetError(reports, nullptr) ||
      !CreateTemporaryDirInDir(reports, L"report-", &dir)) {
    PLOG(ERROR) << "No crash report folder under " << reports.value();
    return false;
  }
  if (!WriteMinidump(settings, request, dir.Append(kMinidumpFileName))) {
    PLOG(ERROR) << "Minidump of process " << request.process_id
                << " not written";
    RemoveTree(dir);
    return false;
  }
  ReportEntries description = settings.description;
  description.emplace_back("process-id", std::to_string(request.process_id));
  description.emplace_back("lives-on", request.lives_on ? "1" : "0");
  if (!WriteWholeFile(dir.Append(kCrashKeysFileName), request.crash_keys) ||
      !WriteWholeFile(dir.Append(kReportDescriptionFileName),
                      FormatReportText(description))) {
    PLOG(WARNING) << "Crash report texts not written in " << dir.value();
  }
  CopyAttachments(settings, dir);
  CountReport(settings, dir);
  *report_dir = dir;
  return true;
}

}  // namespace kit
