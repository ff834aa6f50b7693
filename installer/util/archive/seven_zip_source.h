#ifndef INSTALLER_UTIL_ARCHIVE_SEVEN_ZIP_SOURCE_H_
#define INSTALLER_UTIL_ARCHIVE_SEVEN_ZIP_SOURCE_H_

#include <cstddef>
#include <cstdint>

namespace installer {

// Where the 7z reader takes the archive's bytes from. Reads are positioned, so
// several streams of one archive can be read side by side.
class SevenZipSource {
 public:
  virtual ~SevenZipSource() = default;

  virtual uint64_t Size() const = 0;
  // Reads up to `size` bytes at `offset` into `data` and stores how many were
  // read (fewer only at the end of the archive). False on a read error.
  virtual bool ReadAt(uint64_t offset, uint8_t* data, size_t size,
                      size_t* read) = 0;
};

// An archive held in memory that the caller keeps alive while it is read.
class MemorySevenZipSource : public SevenZipSource {
 public:
  MemorySevenZipSource(const uint8_t* data, size_t size)
      : data_(data), size_(size) {}

  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, uint8_t* data, size_t size,
              size_t* read) override;

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_ARCHIVE_SEVEN_ZIP_SOURCE_H_
