#ifndef INSTALLER_SETUP_COMPONENT_PACKAGE_BYTE_SOURCE_H_
#define INSTALLER_SETUP_COMPONENT_PACKAGE_BYTE_SOURCE_H_

// A staged package read front to back by the package check and at random by
// the ZIP reader, both through one archive source (one open file).

#include <cstdint>
#include <span>

#include "installer/setup/crx3/crx3_byte_source.h"
#include "installer/util/archive/archive_source.h"

namespace installer {

// Reads `source` from its start, for the package check. `source` must outlive
// it.
class PackageByteSource : public CrxByteSource {
 public:
  explicit PackageByteSource(ArchiveSource& source) : source_(source) {}

  uint64_t Size() const override { return source_.Size(); }
  bool Read(std::span<uint8_t> buffer, size_t* bytes_read) override;

 private:
  ArchiveSource& source_;
  uint64_t offset_ = 0;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_COMPONENT_PACKAGE_BYTE_SOURCE_H_
