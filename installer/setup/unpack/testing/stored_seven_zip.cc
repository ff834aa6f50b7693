#include "installer/setup/unpack/testing/stored_seven_zip.h"

#include "kit/crc32.h"

namespace installer::test_support {
namespace {

using Bytes = std::vector<uint8_t>;

// Property ids of the 7z header.
enum : uint8_t {
  kEnd = 0x00,
  kHeader = 0x01,
  kMainStreamsInfo = 0x04,
  kFilesInfo = 0x05,
  kPackInfo = 0x06,
  kUnpackInfo = 0x07,
  kSize = 0x09,
  kCrc = 0x0A,
  kFolder = 0x0B,
  kCodersUnpackSize = 0x0C,
  kName = 0x11,
};

void PutLittleEndian(uint64_t value, int bytes, Bytes* out) {
  for (int i = 0; i < bytes; ++i) out->push_back((value >> (8 * i)) & 0xFF);
}

// The 7z number: the leading one bits of the first byte count the bytes that
// follow, and the rest of the first byte holds the top bits.
void PutNumber(uint64_t value, Bytes* out) {
  uint8_t first = 0;
  uint8_t mask = 0x80;
  int extra = 0;
  for (; extra < 8; ++extra) {
    if (value < (uint64_t{1} << (7 * (extra + 1)))) {
      first |= static_cast<uint8_t>(value >> (8 * extra));
      break;
    }
    first |= mask;
    mask >>= 1;
  }
  out->push_back(first);
  PutLittleEndian(value, extra, out);
}

}  // namespace

std::vector<uint8_t> MakeStoredSevenZip(const std::vector<StoredFile>& files) {
  Bytes packed;
  Bytes header = {kHeader, kMainStreamsInfo, kPackInfo};
  PutNumber(0, &header);
  PutNumber(files.size(), &header);
  header.push_back(kSize);
  for (const StoredFile& file : files) {
    PutNumber(file.second.size(), &header);
    packed.insert(packed.end(), file.second.begin(), file.second.end());
  }
  header.push_back(kEnd);

  header.push_back(kUnpackInfo);
  header.push_back(kFolder);
  PutNumber(files.size(), &header);
  header.push_back(0);  // Folders follow inline.
  for (size_t i = 0; i < files.size(); ++i) {
    header.push_back(1);     // One coder,
    header.push_back(0x01);  // simple, with a one-byte id:
    header.push_back(0x00);  // copy.
  }
  header.push_back(kCodersUnpackSize);
  for (const StoredFile& file : files) PutNumber(file.second.size(), &header);
  header.push_back(kCrc);
  header.push_back(1);  // Every folder has one.
  for (const StoredFile& file : files)
    PutLittleEndian(kit::Crc32(file.second), 4, &header);
  header.push_back(kEnd);
  header.push_back(kEnd);

  header.push_back(kFilesInfo);
  PutNumber(files.size(), &header);
  Bytes names = {0};  // Not external.
  for (const StoredFile& file : files) {
    for (wchar_t c : file.first) PutLittleEndian(c, 2, &names);
    PutLittleEndian(0, 2, &names);
  }
  header.push_back(kName);
  PutNumber(names.size(), &header);
  header.insert(header.end(), names.begin(), names.end());
  header.push_back(kEnd);
  header.push_back(kEnd);

  Bytes start_header;
  PutLittleEndian(packed.size(), 8, &start_header);
  PutLittleEndian(header.size(), 8, &start_header);
  PutLittleEndian(kit::Crc32(header), 4, &start_header);
  Bytes archive = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C, 0, 4};
  PutLittleEndian(kit::Crc32(start_header), 4, &archive);
  archive.insert(archive.end(), start_header.begin(), start_header.end());
  archive.insert(archive.end(), packed.begin(), packed.end());
  archive.insert(archive.end(), header.begin(), header.end());
  return archive;
}

}  // namespace installer::test_support
