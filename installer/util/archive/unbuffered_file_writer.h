#ifndef INSTALLER_UTIL_ARCHIVE_UNBUFFERED_FILE_WRITER_H_
#define INSTALLER_UTIL_ARCHIVE_UNBUFFERED_FILE_WRITER_H_

// Writes each unpacked file past the system file cache, from one sector-aligned
// buffer; the system calls it makes sit behind a seam that tests replace.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "kit/path_name.h"
#include "kit/win/opened_file.h"

namespace installer {

// What the volume holding a file says about its physical sectors.
struct DriveSectorInfo {
  bool has_drive_info = false;  // The volume could be asked at all.
  bool has_physical_sector_size = false;
  uint32_t bytes_per_physical_sector = 0;
};

// The system calls of UnbufferedFileWriter that tests replace: Wine cannot
// report sector sizes, accepts unaligned unbuffered writes and never fails a
// delete-on-close mark.
class UnbufferedFileSystem {
 public:
  virtual ~UnbufferedFileSystem() = default;
  virtual DriveSectorInfo QuerySectorInfo(const kit::PathName& path) = 0;
  virtual int Write(kit::OpenedFile& file, int64_t offset, const char* data,
                    int size) = 0;
  virtual bool SetDeleteOnClose(kit::OpenedFile& file,
                                bool delete_on_close) = 0;
};

// The calls in use: the real ones unless a test has put others in place.
UnbufferedFileSystem& GetUnbufferedFileSystem();

// Puts `file_system` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedUnbufferedFileSystemOverride {
 public:
  explicit ScopedUnbufferedFileSystemOverride(
      UnbufferedFileSystem* file_system);
  ScopedUnbufferedFileSystemOverride(
      const ScopedUnbufferedFileSystemOverride&) = delete;
  ScopedUnbufferedFileSystemOverride& operator=(
      const ScopedUnbufferedFileSystemOverride&) = delete;
  ~ScopedUnbufferedFileSystemOverride();

 private:
  UnbufferedFileSystem* previous_;
};

// How the physical sector size was found; recorded once per process.
enum class PhysicalSectorSizeResult {
  kReported = 0,
  kNoDriveInfo = 1,
  kNoPhysicalSectorSize = 2,
  kAbove4096 = 3,
  kNotPowerOfTwo = 4,
};

// Writes one file without the system file cache. The caller places the whole
// content in one sector-aligned buffer (FreeSpace/Advance); Commit writes it
// with unbuffered write-through I/O, trims the file to its true length and
// makes it permanent. Until then the file is delete-on-close, so a failed or
// abandoned write leaves nothing behind.
class UnbufferedFileWriter {
 public:
  // Creates `path` (which must not exist) for `size` bytes. Returns the writer
  // or the Win32 error. A size the memory cannot hold fails as an allocation
  // failure.
  static std::variant<UnbufferedFileWriter, DWORD> Create(
      const kit::PathName& path, int64_t size);

  UnbufferedFileWriter(UnbufferedFileWriter&& other) noexcept;
  UnbufferedFileWriter& operator=(UnbufferedFileWriter&& other) noexcept;
  UnbufferedFileWriter(const UnbufferedFileWriter&) = delete;
  UnbufferedFileWriter& operator=(const UnbufferedFileWriter&) = delete;
  ~UnbufferedFileWriter();

  // The unfilled part of the buffer.
  std::span<uint8_t> FreeSpace();
  // Counts `n` more bytes of the buffer as filled.
  void Advance(size_t n);
  // Writes, trims and keeps the file; `last_modified` is in microseconds since
  // 1601. Returns 0 or the Win32 error. Called once.
  DWORD Commit(std::optional<int64_t> last_modified);

  uint32_t sector_size() const { return sector_size_; }

 private:
  UnbufferedFileWriter(kit::OpenedFile file, uint32_t sector_size,
                       uint8_t* buffer, bool virtual_buffer, uint64_t capacity);
  DWORD Flush();
  void ReleaseBuffer();

  kit::OpenedFile file_;
  uint32_t sector_size_ = 0;
  uint8_t* buffer_ = nullptr;
  bool virtual_buffer_ =
      false;  // From VirtualAlloc rather than the aligned heap.
  uint64_t capacity_ = 0;
  uint64_t data_end_ = 0;
  uint64_t data_start_ = 0;
  uint64_t file_position_ = 0;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_ARCHIVE_UNBUFFERED_FILE_WRITER_H_
