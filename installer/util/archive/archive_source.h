#ifndef INSTALLER_UTIL_ARCHIVE_ARCHIVE_SOURCE_H_
#define INSTALLER_UTIL_ARCHIVE_ARCHIVE_SOURCE_H_

// The bytes of an archive as its readers (7z and ZIP) see them: positioned
// reads over a file, a mapped image or memory.

#include <cstddef>
#include <cstdint>

namespace installer {

// Where an archive reader takes the archive's bytes from. Reads are
// positioned, so several streams of one archive can be read side by side.
class ArchiveSource {
 public:
  virtual ~ArchiveSource() = default;

  virtual uint64_t Size() const = 0;
  // Reads up to `size` bytes at `offset` into `data` and stores how many were
  // read (fewer only at the end of the archive). False on a read error.
  virtual bool ReadAt(uint64_t offset, uint8_t* data, size_t size,
                      size_t* read) = 0;
};

// An archive held in memory that the caller keeps alive while it is read.
class MemoryArchiveSource : public ArchiveSource {
 public:
  MemoryArchiveSource(const uint8_t* data, size_t size)
      : data_(data), size_(size) {}

  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, uint8_t* data, size_t size,
              size_t* read) override;

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_ARCHIVE_ARCHIVE_SOURCE_H_
