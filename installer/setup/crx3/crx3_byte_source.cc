#include "installer/setup/crx3/crx3_byte_source.h"

#include <algorithm>
#include <cstring>

namespace installer {

bool MemoryCrxByteSource::Read(std::span<uint8_t> buffer, size_t* bytes_read) {
  const size_t count = std::min(buffer.size(), bytes_.size() - offset_);
  if (count != 0) std::memcpy(buffer.data(), bytes_.data() + offset_, count);
  offset_ += count;
  *bytes_read = count;
  return true;
}

}  // namespace installer
