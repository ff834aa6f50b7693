#ifndef INSTALLER_UTIL_ARCHIVE_ARCHIVE_FILE_SOURCE_H_
#define INSTALLER_UTIL_ARCHIVE_ARCHIVE_FILE_SOURCE_H_

#include "installer/util/archive/archive_source.h"
#include "kit/win/opened_file.h"

namespace installer {

// An archive read from an open file with positioned ReadFile calls. Unlike a
// mapped view, a device failure then comes back as an error code instead of a
// fault.
class ArchiveFileSource : public ArchiveSource {
 public:
  explicit ArchiveFileSource(kit::OpenedFile file);

  bool IsValid() const { return size_ >= 0; }
  uint64_t Size() const override { return static_cast<uint64_t>(size_); }
  bool ReadAt(uint64_t offset, uint8_t* data, size_t size,
              size_t* read) override;

 private:
  kit::OpenedFile file_;
  int64_t size_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_ARCHIVE_ARCHIVE_FILE_SOURCE_H_
