#include "installer/util/archive/archive_file_source.h"

#include <algorithm>
#include <utility>

namespace installer {

ArchiveFileSource::ArchiveFileSource(kit::OpenedFile file)
    : file_(std::move(file)), size_(file_.GetLength()) {}

bool ArchiveFileSource::ReadAt(uint64_t offset, uint8_t* data, size_t size,
                               size_t* read) {
  *read = 0;
  if (!IsValid()) return false;
  constexpr size_t kMaxPiece =
      size_t{1} << 30;  // One ReadFile call moves less than 4 GiB.
  while (*read < size && offset + *read < Size()) {
    const int piece = static_cast<int>(std::min(size - *read, kMaxPiece));
    const int got = file_.Read(static_cast<int64_t>(offset + *read),
                               reinterpret_cast<char*>(data + *read), piece);
    if (got < 0) return false;
    if (got == 0) break;
    *read += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace installer
