#include "kit/crash/report_files_win.h"

#include <algorithm>

#include "kit/win/opened_file.h"

namespace kit {

bool ReadFileHead(const PathName& path, size_t max_size, std::string* data) {
  OpenedFile file(path, OpenedFile::FLAG_OPEN | OpenedFile::FLAG_READ |
                            OpenedFile::FLAG_SHARE_DELETE);
  if (!file.IsValid()) return false;
  data->clear();
  constexpr int kChunk = 64 * 1024;
  while (data->size() < max_size) {
    const int want =
        static_cast<int>(std::min<size_t>(kChunk, max_size - data->size()));
    const size_t used = data->size();
    data->resize(used + want);
    const int got =
        file.Read(static_cast<int64_t>(used), data->data() + used, want);
    if (got < 0) return false;
    data->resize(used + got);
    if (got == 0) break;
  }
  return true;
}

bool WriteWholeFile(const PathName& path, std::string_view data) {
  OpenedFile file(path,
                  OpenedFile::FLAG_CREATE_ALWAYS | OpenedFile::FLAG_WRITE);
  if (!file.IsValid()) return false;
  size_t written = 0;
  constexpr size_t kChunk = 1 << 20;
  while (written < data.size()) {
    const int size = static_cast<int>(std::min(kChunk, data.size() - written));
    if (file.WriteAtCurrentPos(data.data() + written, size) != size)
      return false;
    written += size;
  }
  return true;
}

}  // namespace kit
