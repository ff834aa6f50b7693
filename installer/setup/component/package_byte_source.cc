#include "installer/setup/component/package_byte_source.h"

namespace installer {

bool PackageByteSource::Read(std::span<uint8_t> buffer, size_t* bytes_read) {
  *bytes_read = 0;
  if (!source_.ReadAt(offset_, buffer.data(), buffer.size(), bytes_read))
    return false;
  offset_ += *bytes_read;
  return true;
}

}  // namespace installer
