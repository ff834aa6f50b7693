#ifndef INSTALLER_UTIL_ARCHIVE_SEVEN_ZIP_READER_H_
#define INSTALLER_UTIL_ARCHIVE_SEVEN_ZIP_READER_H_

// The 7z archive reader: opens the archive's headers through the LZMA SDK and
// hands every entry, decoded and checked against its CRC, to a delegate that
// decides where it goes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "installer/util/archive/archive_source.h"

namespace installer {

// What the 7z reader reports to its delegate, at open or for an entry. The
// delegate interface knows readers that map the archive or a scratch file;
// this one reads with positioned calls and decodes into the delegate's memory,
// so it never produces 0, 4, 7 or 10.
enum class SevenZipResult {
  // A mapped block could not be paged in.
  kInPageError = 0,
  kSuccess = 1,
  kOutOfMemory = 2,
  // Data integrity failure: a header or entry checksum.
  kCrcMismatch = 3,
  // A scratch file could not be mapped.
  kScratchMapFailed = 4,
  // Malformed archive, or any other failure of the format code.
  kMalformed = 5,
  // The archive could not be read.
  kReadError = 6,
  // A mapped block could not be paged in because the disk is full.
  kDiskFull = 7,
  kNoEntryName = 8,
  // A method or feature this reader does not know.
  kUnsupported = 9,
  // An unsupported feature singled out by a further inspection.
  kUnsupportedDetail = 10,
};

// One entry of the archive, as the delegate sees it.
struct SevenZipEntry {
  std::wstring path;  // Relative to the archive's root, as stored.
  uint64_t size = 0;
  std::optional<int64_t> last_modified;  // Microseconds since 1601-01-01 UTC.
  bool is_directory = false;
};

// Receives the archive's entries from SevenZipReader::Extract, in archive
// order.
class SevenZipDelegate {
 public:
  virtual ~SevenZipDelegate() = default;
  // The archive could not be opened.
  virtual void OnOpenError(SevenZipResult result) = 0;
  // A file entry: true to receive its bytes through EntrySpace and
  // OnEntryBytes, false to stop.
  virtual bool OnEntry(const SevenZipEntry& entry) = 0;
  // The memory the entry's next bytes are decoded into; never empty while the
  // entry has bytes to come.
  virtual std::span<uint8_t> EntrySpace() = 0;
  // `n` bytes were decoded into the start of the last EntrySpace: false stops
  // at once, without OnEntryDone (the delegate knows why).
  virtual bool OnEntryBytes(size_t n) = 0;
  // A directory entry: false stops the extraction.
  virtual bool OnDirectory(const std::wstring& path) = 0;
  // The end of a file entry (or an entry without a name, result kNoEntryName):
  // false stops.
  virtual bool OnEntryDone(SevenZipResult result,
                           const SevenZipEntry& entry) = 0;
};

// Reads a 7z archive over the LZMA SDK's C interface and hands every entry to a
// delegate. Each file is decoded straight into the memory its delegate gives,
// piece by piece as the delegate frees it, and checked against its CRC at the
// end; a solid block is decoded as a stream, so memory stays bounded by the
// coders' own needs and the delegate's.
class SevenZipReader {
 public:
  // Opens the archive's headers. On failure calls delegate->OnOpenError and
  // returns null. `source` and `delegate` must outlive the reader. No single
  // allocation of the reader may exceed `allocation_limit` bytes (a larger one
  // fails as out of memory).
  static std::unique_ptr<SevenZipReader> Create(
      ArchiveSource* source, SevenZipDelegate* delegate,
      size_t allocation_limit = SIZE_MAX);
  ~SevenZipReader();

  // Visits every entry in archive order and stops after the first one whose
  // handling fails.
  void Extract();

 private:
  struct State;
  explicit SevenZipReader(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_ARCHIVE_SEVEN_ZIP_READER_H_
