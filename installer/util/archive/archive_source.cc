#include "installer/util/archive/archive_source.h"

#include <algorithm>
#include <cstring>

namespace installer {

bool MemoryArchiveSource::ReadAt(uint64_t offset, uint8_t* data, size_t size,
                                 size_t* read) {
  *read = 0;
  if (offset >= size_) return true;
  *read = static_cast<size_t>(std::min<uint64_t>(size, size_ - offset));
  std::memcpy(data, data_ + offset, *read);
  return true;
}

}  // namespace installer
