#include "kit/crash/crash_upload_win.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <vector>

#include "kit/crash/crash_reporting_win.h"
#include "kit/crash/report_files_win.h"
#include "kit/crash/report_text.h"
#include "kit/crash/report_uploader.h"
#include "kit/crash/upload_body.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/directory_walker.h"

namespace kit {
namespace {

// Reports are small; the cap keeps a runaway attachment from being read
// whole into memory.
constexpr size_t kMaxFileSize = 32 * 1024 * 1024;

void AddFields(const std::string& text, std::vector<UploadPart>* parts) {
  for (auto& [name, value] : ParseReportText(text))
    parts->push_back({std::move(name), "", std::move(value)});
}

}  // namespace

bool UploadCrashReport(const PathName& report_dir, const std::string& url) {
  std::vector<UploadPart> parts;
  std::string text;
  if (ReadFileHead(report_dir.Append(kReportDescriptionFileName), kMaxFileSize,
                   &text)) {
    AddFields(text, &parts);
  }
  if (ReadFileHead(report_dir.Append(kCrashKeysFileName), kMaxFileSize,
                   &text)) {
    AddFields(text, &parts);
  }
  UploadPart minidump{"upload_file_minidump", "minidump.dmp", ""};
  if (!ReadFileHead(report_dir.Append(kMinidumpFileName), kMaxFileSize,
                    &minidump.content)) {
    PLOG(ERROR) << "Crash report " << report_dir.value() << " not readable";
    return false;
  }
  parts.push_back(std::move(minidump));
  const PathName attachments = report_dir.Append(kAttachmentsDirName);
  std::vector<PathName> files;
  DirectoryWalker walker(attachments, /*recursive=*/false,
                         DirectoryWalker::FILES);
  for (PathName file = walker.Next(); !file.empty(); file = walker.Next())
    files.push_back(file);
  // Their names begin with their place in the order they were given.
  std::sort(files.begin(), files.end(),
            [](const PathName& a, const PathName& b) {
              return std::wcstoul(a.BaseName().value().c_str(), nullptr, 10) <
                     std::wcstoul(b.BaseName().value().c_str(), nullptr, 10);
            });
  for (const PathName& file : files) {
    UploadPart part{"attachment", WideToUTF8(file.BaseName().value()), ""};
    if (ReadFileHead(file, kMaxFileSize, &part.content))
      parts.push_back(std::move(part));
  }
  // A boundary must not occur inside any part; another try with a longer
  // one is almost never needed.
  std::string boundary =
      "----KitCrashReport" + std::to_string(::GetTickCount64());
  std::optional<std::string> body;
  while (!(body = BuildUploadBody(parts, boundary)) && boundary.size() < 64)
    boundary += "x";
  if (!body) return false;
  return GetReportUploader().Post(url, UploadContentType(boundary), *body);
}

}  // namespace kit
