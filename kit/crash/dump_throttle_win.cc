#include "kit/crash/dump_throttle_win.h"

#include <charconv>
#include <cstdint>

#include "kit/crash/report_files_win.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/file_util.h"

namespace kit {
namespace {

constexpr wchar_t kStampDirName[] = L"dump_stamps";

int64_t ToSeconds(WallTime time) {
  return std::chrono::duration_cast<std::chrono::seconds>(
             time.time_since_epoch())
      .count();
}

}  // namespace

std::string DumpSiteName(std::string_view file, unsigned line) {
  const size_t slash = file.find_last_of("/\\");
  std::string name(slash == std::string_view::npos ? file
                                                   : file.substr(slash + 1));
  for (char& c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '.' || c == '_';
    if (!plain) c = '_';
  }
  return name + "-" + std::to_string(line);
}

bool TakeDumpSlot(const PathName& dump_dir, std::string_view site,
                  WallTime now) {
  const PathName stamps = dump_dir.Append(kStampDirName);
  const PathName stamp = stamps.Append(ASCIIToWide(site));
  const int64_t now_seconds = ToSeconds(now);
  std::string text;
  int64_t last = 0;
  if (ReadFileHead(stamp, 32, &text) &&
      std::from_chars(text.data(), text.data() + text.size(), last).ec ==
          std::errc()) {
    const int64_t elapsed = now_seconds - last;
    if (elapsed >= 0 && elapsed < std::chrono::seconds(kDumpInterval).count()) {
      return false;
    }
  }
  if (!CreateDirectoryAndGetError(stamps, nullptr) ||
      !WriteWholeFile(stamp, std::to_string(now_seconds))) {
    PLOG(ERROR) << "Dump time stamp " << stamp.value() << " not written";
    return false;
  }
  return true;
}

}  // namespace kit
