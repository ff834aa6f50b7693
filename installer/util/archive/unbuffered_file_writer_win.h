#ifndef INSTALLER_UTIL_ARCHIVE_UNBUFFERED_FILE_WRITER_WIN_H_
#define INSTALLER_UTIL_ARCHIVE_UNBUFFERED_FILE_WRITER_WIN_H_

// Writes each unpacked file past the system file cache, from sector-aligned
// buffers of a few megabytes; the system calls it makes sit behind a seam that
// tests replace.

#include <windows.h>

#include <cstdint>
#include <memory>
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

// Writes one file without the system file cache, while the caller fills it.
// The caller places the content in a sector-aligned buffer (FreeSpace/Advance);
// a file larger than kBufferSize gets two buffers, and each full one is written
// by a thread of the writer's own while the caller fills the other, so memory
// stays flat whatever the file's size; the buffers of finished files serve
// the next ones. Every write is whole sectors with
// unbuffered write-through I/O at a sector-aligned offset; Commit writes the
// rest, trims the file to its true length and makes it permanent. Until then
// the file is delete-on-close, so a failed or abandoned write leaves nothing
// behind.
class UnbufferedFileWriter {
 public:
  // The largest buffer: a few megabytes keep the write calls few and long
  // while the memory stays small. A multiple of every sector size in use.
  static constexpr uint64_t kBufferSize = uint64_t{4} << 20;

  // Creates `path` (which must not exist) for `size` bytes. Returns the writer
  // or the Win32 error.
  static std::variant<UnbufferedFileWriter, DWORD> Create(
      const kit::PathName& path, int64_t size);

  UnbufferedFileWriter(UnbufferedFileWriter&& other) noexcept;
  UnbufferedFileWriter& operator=(UnbufferedFileWriter&& other) noexcept;
  UnbufferedFileWriter(const UnbufferedFileWriter&) = delete;
  UnbufferedFileWriter& operator=(const UnbufferedFileWriter&) = delete;
  // Waits for a write in flight; a file not committed is then deleted.
  ~UnbufferedFileWriter();

  // The unfilled part of the buffer being filled; never empty while the file
  // has bytes to come.
  std::span<uint8_t> FreeSpace();
  // Counts `n` more bytes of the buffer as filled; a full buffer, when more of
  // the file is to come, goes to the disk while the next one fills. Returns 0,
  // or the Win32 error of a write that failed: the file is then lost, and
  // Commit returns the same error.
  DWORD Advance(size_t n);
  // Writes the rest, trims and keeps the file; `last_modified` is in
  // microseconds since 1601. Returns 0 or the Win32 error. Called once.
  DWORD Commit(std::optional<int64_t> last_modified);

  uint32_t sector_size() const;

 private:
  struct State;
  explicit UnbufferedFileWriter(std::unique_ptr<State> state);

  // On the heap, so that a move leaves a write in flight its file and buffer.
  std::unique_ptr<State> state_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_ARCHIVE_UNBUFFERED_FILE_WRITER_WIN_H_
