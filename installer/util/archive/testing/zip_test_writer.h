#ifndef INSTALLER_UTIL_ARCHIVE_TESTING_ZIP_TEST_WRITER_H_
#define INSTALLER_UTIL_ARCHIVE_TESTING_ZIP_TEST_WRITER_H_

// Writes ZIP archives for tests, sound or damaged in chosen ways. It lays the
// records out by hand from the format, so the reader is not checked against
// itself.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace installer::test_support {

struct ZipTestEntry {
  std::string name;  // "dir/" for a directory.
  std::string data;
  bool deflate = true;
  // Recorded in both headers in place of the true values when set.
  std::optional<uint32_t> recorded_crc;
  std::optional<uint32_t> recorded_size;
  std::optional<uint16_t> recorded_method;
  uint16_t flags = 0;
  // Written in the local header in place of `name` when set.
  std::optional<std::string> local_name;
};

// Where the records of an archive made by BuildZip lie, for tests that damage
// it.
struct ZipLayout {
  std::vector<size_t> local_headers;
  std::vector<size_t> central_entries;
  size_t end_record = 0;
};

// The archive: local headers with their data in order, the central directory,
// and the end record with `comment`. `layout`, when given, receives where each
// record went.
std::string BuildZip(const std::vector<ZipTestEntry>& entries,
                     const std::string& comment = "",
                     ZipLayout* layout = nullptr);

// Stores `value` little-endian at `offset`.
void PutLittleEndian(std::string* bytes, size_t offset, uint64_t value,
                     int width);

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_ARCHIVE_TESTING_ZIP_TEST_WRITER_H_
