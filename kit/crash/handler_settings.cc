#include "kit/crash/handler_settings.h"

#include "kit/string_conversions.h"

namespace kit {
namespace {

constexpr char kDumpDir[] = "dump-dir";
constexpr char kMetricsDir[] = "metrics-dir";
constexpr char kLargerDumps[] = "larger-dumps";
constexpr char kUpload[] = "upload";
constexpr char kUploadUrl[] = "upload-url";
constexpr char kAttachment[] = "attachment";
// Description entries travel with this prefix, so that their names never
// meet the settings' own.
constexpr std::string_view kDescribe = "describe.";

const char* Flag(bool value) { return value ? "1" : "0"; }

}  // namespace

std::string FormatHandlerSettings(const HandlerSettings& settings) {
  ReportEntries entries = {
      {kDumpDir, WideToUTF8(settings.dump_dir.value())},
      {kMetricsDir, WideToUTF8(settings.metrics_dir.value())},
      {kLargerDumps, Flag(settings.larger_dumps)},
      {kUpload, Flag(settings.upload)},
      {kUploadUrl, settings.upload_url},
  };
  for (const PathName& attachment : settings.attachments)
    entries.emplace_back(kAttachment, WideToUTF8(attachment.value()));
  for (const auto& [name, value] : settings.description)
    entries.emplace_back(std::string(kDescribe) + name, value);
  return FormatReportText(entries);
}

bool ParseHandlerSettings(std::string_view text, HandlerSettings* settings) {
  *settings = HandlerSettings();
  for (auto& [name, value] : ParseReportText(text)) {
    if (name == kDumpDir) {
      settings->dump_dir = PathName(UTF8ToWide(value));
    } else if (name == kMetricsDir) {
      settings->metrics_dir = PathName(UTF8ToWide(value));
    } else if (name == kLargerDumps) {
      settings->larger_dumps = value == "1";
    } else if (name == kUpload) {
      settings->upload = value == "1";
    } else if (name == kUploadUrl) {
      settings->upload_url = std::move(value);
    } else if (name == kAttachment) {
      settings->attachments.emplace_back(UTF8ToWide(value));
    } else if (name.starts_with(kDescribe)) {
      settings->description.emplace_back(name.substr(kDescribe.size()),
                                         std::move(value));
    }
  }
  return !settings->dump_dir.empty();
}

}  // namespace kit
