#ifndef INSTALLER_UTIL_ARCHIVE_ZIP_READER_H_
#define INSTALLER_UTIL_ARCHIVE_ZIP_READER_H_

// The ZIP archive reader: finds the central directory from the archive's end,
// checks every entry against its local header, and hands out stored and
// deflated entries, each checked against its sizes and CRC.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "installer/util/archive/archive_source.h"
#include "kit/path_name.h"

namespace installer {

enum class ZipResult {
  kOk = 0,
  // The archive could not be read.
  kReadError = 1,
  // Not a ZIP archive, or its records contradict each other or the archive's
  // size.
  kMalformed = 2,
  // ZIP64, encryption, more than one disk, or a method other than stored and
  // deflated.
  kUnsupported = 3,
  // An entry's bytes do not have the CRC its records give.
  kCrcMismatch = 4,
  // An entry's bytes do not have the length its records give.
  kSizeMismatch = 5,
  // The caller's sink refused the bytes.
  kStopped = 6,
};

// "ok", "read error", ... for log lines.
std::string_view ZipResultText(ZipResult result);

struct ZipEntry {
  // As stored, with "/" between components; a directory's name ends in "/".
  std::string name;
  // `name` as a relative path (components joined the platform's way, no
  // trailing separator); empty when the name is not valid UTF-8.
  kit::PathName path;
  bool is_directory = false;
  uint16_t method = 0;  // 0 stored, 8 deflated.
  uint32_t crc32 = 0;
  uint64_t compressed_size = 0;
  uint64_t size = 0;
  // Where the entry's data starts in the source (any bytes before the ZIP data
  // included).
  uint64_t data_offset = 0;
};

// Receives an entry's bytes piece by piece; false stops the read.
using ZipSink = std::function<bool(std::span<const uint8_t>)>;

// Reads a ZIP archive, which may follow other bytes (a signed package's
// header): where its data starts is derived from where the central directory
// really lies. Every entry is checked when the archive is opened: its local
// header agrees with the central directory, and its data lies inside the
// archive without overlapping another entry's, so no byte of the archive is
// inflated twice.
class ZipReader {
 public:
  // Opens the archive's directory; null with `*result` set when it fails.
  // `source` must outlive the reader.
  static std::unique_ptr<ZipReader> Open(ArchiveSource* source,
                                         ZipResult* result);

  const std::vector<ZipEntry>& entries() const { return entries_; }

  // Streams the entry's bytes to `sink`. The output never exceeds the entry's
  // recorded size, and its length and CRC are checked at the end: the sink has
  // seen sound bytes only when the result is kOk.
  ZipResult ReadEntry(const ZipEntry& entry, const ZipSink& sink);

 private:
  ZipReader(ArchiveSource* source, std::vector<ZipEntry> entries);

  ArchiveSource* const source_;
  const std::vector<ZipEntry> entries_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_ARCHIVE_ZIP_READER_H_
