#include "installer/util/archive/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "kit/byte_cursor.h"
#include "kit/crc32.h"
#include "kit/string_conversions.h"

namespace installer {
namespace {

constexpr uint32_t kEndOfCentralDirectorySignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kCentralEntrySignature = 0x02014b50;
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr size_t kEndOfCentralDirectorySize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralEntryFixedSize = 46;
constexpr size_t kMaxCommentSize = 0xFFFF;
// A 16- or 32-bit field at its maximum means the true value is in a ZIP64
// record.
constexpr uint16_t kZip64Marker16 = 0xFFFF;
constexpr uint32_t kZip64Marker32 = 0xFFFFFFFF;

constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagDataDescriptor = 0x0008;
constexpr uint16_t kFlagStrongEncryption = 0x0040;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;

constexpr size_t kPieceSize = 64 * 1024;

// Reads exactly `data.size()` bytes at `offset`.
ZipResult ReadExactly(ArchiveSource* source, uint64_t offset,
                      std::span<uint8_t> data) {
  if (data.empty()) return ZipResult::kOk;  // An empty directory or entry.
  size_t read = 0;
  if (!source->ReadAt(offset, data.data(), data.size(), &read))
    return ZipResult::kReadError;
  return read == data.size() ? ZipResult::kOk : ZipResult::kMalformed;
}

struct EndOfCentralDirectory {
  uint64_t position = 0;  // In the source.
  uint16_t disk = 0;
  uint16_t directory_disk = 0;
  uint16_t entries_on_disk = 0;
  uint16_t entries = 0;
  uint32_t directory_size = 0;
  uint32_t directory_offset = 0;
};

// The last end record whose comment reaches exactly to the end of the source,
// so that a signature inside a comment is not taken for the record.
ZipResult FindEndOfCentralDirectory(ArchiveSource* source,
                                    EndOfCentralDirectory* end) {
  const uint64_t size = source->Size();
  if (size < kEndOfCentralDirectorySize) return ZipResult::kMalformed;
  const size_t tail_size = static_cast<size_t>(std::min<uint64_t>(
      size, kEndOfCentralDirectorySize + kMaxCommentSize + kZip64LocatorSize));
  std::vector<uint8_t> tail(tail_size);
  if (ZipResult r = ReadExactly(source, size - tail_size, tail);
      r != ZipResult::kOk) {
    return r;
  }
  for (size_t at = tail_size - kEndOfCentralDirectorySize;; --at) {
    const uint8_t* record = tail.data() + at;
    if (kit::LoadLittleEndian<uint32_t>(record) ==
            kEndOfCentralDirectorySignature &&
        kit::LoadLittleEndian<uint16_t>(record + 20) ==
            tail_size - at - kEndOfCentralDirectorySize) {
      kit::ByteCursor cursor(
          std::span<const uint8_t>(record + 4, kEndOfCentralDirectorySize - 4));
      cursor.ReadValue(&end->disk);
      cursor.ReadValue(&end->directory_disk);
      cursor.ReadValue(&end->entries_on_disk);
      cursor.ReadValue(&end->entries);
      cursor.ReadValue(&end->directory_size);
      cursor.ReadValue(&end->directory_offset);
      end->position = size - tail_size + at;
      if (at >= kZip64LocatorSize &&
          kit::LoadLittleEndian<uint32_t>(record - kZip64LocatorSize) ==
              kZip64LocatorSignature) {
        return ZipResult::kUnsupported;
      }
      return ZipResult::kOk;
    }
    if (at == 0) return ZipResult::kMalformed;
  }
}

// "a/b/" as "a\b": the components of a stored name joined by backslashes,
// which both platforms' paths take as separators. Empty for a name that is
// not UTF-8.
kit::PathName EntryPath(std::string_view name) {
  if (!name.empty() && name.back() == '/') name.remove_suffix(1);
  std::wstring wide;
  if (!kit::UTF8ToWideStrict(name, &wide)) return kit::PathName();
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return kit::PathName(wide);
}

struct CentralEntry {
  ZipEntry entry;
  uint16_t flags = 0;
  uint64_t local_header_offset = 0;  // In the source.
};

ZipResult ParseCentralEntry(kit::ByteCursor* cursor, uint64_t zip_start,
                            CentralEntry* central) {
  uint32_t signature = 0;
  uint16_t version_made_by = 0, version_needed = 0, time = 0, date = 0;
  uint16_t name_size = 0, extra_size = 0, comment_size = 0, disk_start = 0;
  uint16_t internal_attributes = 0;
  uint32_t compressed_size = 0, size = 0, external_attributes = 0;
  uint32_t local_offset = 0;
  ZipEntry& entry = central->entry;
  if (!cursor->ReadValue(&signature) || signature != kCentralEntrySignature ||
      !cursor->ReadValue(&version_made_by) ||
      !cursor->ReadValue(&version_needed) ||
      !cursor->ReadValue(&central->flags) ||
      !cursor->ReadValue(&entry.method) || !cursor->ReadValue(&time) ||
      !cursor->ReadValue(&date) || !cursor->ReadValue(&entry.crc32) ||
      !cursor->ReadValue(&compressed_size) || !cursor->ReadValue(&size) ||
      !cursor->ReadValue(&name_size) || !cursor->ReadValue(&extra_size) ||
      !cursor->ReadValue(&comment_size) || !cursor->ReadValue(&disk_start) ||
      !cursor->ReadValue(&internal_attributes) ||
      !cursor->ReadValue(&external_attributes) ||
      !cursor->ReadValue(&local_offset)) {
    return ZipResult::kMalformed;
  }
  const std::optional<kit::ConstByteRange> name = cursor->TakeRegion(name_size);
  if (!name || !cursor->Skip(extra_size) || !cursor->Skip(comment_size))
    return ZipResult::kMalformed;
  if (compressed_size == kZip64Marker32 || size == kZip64Marker32 ||
      local_offset == kZip64Marker32 || disk_start != 0 ||
      (central->flags & (kFlagEncrypted | kFlagStrongEncryption)) ||
      (entry.method != kMethodStored && entry.method != kMethodDeflated)) {
    return ZipResult::kUnsupported;
  }
  entry.name.assign(name->begin(), name->end());
  if (entry.name.empty()) return ZipResult::kMalformed;
  entry.path = EntryPath(entry.name);
  entry.is_directory = entry.name.back() == '/';
  entry.compressed_size = compressed_size;
  entry.size = size;
  if (entry.is_directory && size != 0) return ZipResult::kMalformed;
  if (entry.method == kMethodStored && compressed_size != size)
    return ZipResult::kMalformed;
  central->local_header_offset = zip_start + local_offset;
  return ZipResult::kOk;
}

// Checks the local header against the central directory's record and sets
// where the entry's data starts.
ZipResult CheckLocalHeader(ArchiveSource* source, uint64_t directory_start,
                           CentralEntry* central) {
  ZipEntry& entry = central->entry;
  if (central->local_header_offset > directory_start ||
      directory_start - central->local_header_offset < kLocalHeaderSize) {
    return ZipResult::kMalformed;
  }
  std::array<uint8_t, kLocalHeaderSize> header;
  if (ZipResult r = ReadExactly(source, central->local_header_offset, header);
      r != ZipResult::kOk) {
    return r;
  }
  kit::ByteCursor cursor(header);
  uint32_t signature = 0, crc = 0, compressed_size = 0, size = 0;
  uint16_t version = 0, flags = 0, method = 0, time = 0, date = 0;
  uint16_t name_size = 0, extra_size = 0;
  cursor.ReadValue(&signature);
  cursor.ReadValue(&version);
  cursor.ReadValue(&flags);
  cursor.ReadValue(&method);
  cursor.ReadValue(&time);
  cursor.ReadValue(&date);
  cursor.ReadValue(&crc);
  cursor.ReadValue(&compressed_size);
  cursor.ReadValue(&size);
  cursor.ReadValue(&name_size);
  cursor.ReadValue(&extra_size);
  if (signature != kLocalHeaderSignature || method != entry.method ||
      (flags & (kFlagEncrypted | kFlagStrongEncryption)) ||
      name_size != entry.name.size()) {
    return ZipResult::kMalformed;
  }
  // With a data descriptor the local header may leave the values at zero;
  // whatever it states must agree with the central directory.
  const bool deferred = (flags & kFlagDataDescriptor) != 0 && crc == 0 &&
                        compressed_size == 0 && size == 0;
  if (!deferred &&
      (crc != entry.crc32 || compressed_size != entry.compressed_size ||
       size != entry.size)) {
    return ZipResult::kMalformed;
  }
  const uint64_t name_offset = central->local_header_offset + kLocalHeaderSize;
  entry.data_offset = name_offset + name_size + extra_size;
  if (entry.data_offset > directory_start ||
      directory_start - entry.data_offset < entry.compressed_size) {
    return ZipResult::kMalformed;
  }
  std::string local_name(name_size, '\0');
  if (ZipResult r = ReadExactly(
          source, name_offset,
          std::span(reinterpret_cast<uint8_t*>(local_name.data()), name_size));
      r != ZipResult::kOk) {
    return r;
  }
  return local_name == entry.name ? ZipResult::kOk : ZipResult::kMalformed;
}

// Ends the inflater however the read ends.
class Inflater {
 public:
  Inflater() = default;
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater() {
    if (initialized_) inflateEnd(&stream_);
  }
  // Raw deflate data, without a zlib header.
  bool Initialize() {
    initialized_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
    return initialized_;
  }
  z_stream* stream() { return &stream_; }

 private:
  z_stream stream_ = {};
  bool initialized_ = false;
};

}  // namespace

std::string_view ZipResultText(ZipResult result) {
  switch (result) {
    case ZipResult::kOk:
      return "ok";
    case ZipResult::kReadError:
      return "read error";
    case ZipResult::kMalformed:
      return "malformed archive";
    case ZipResult::kUnsupported:
      return "unsupported archive feature";
    case ZipResult::kCrcMismatch:
      return "CRC mismatch";
    case ZipResult::kSizeMismatch:
      return "size mismatch";
    case ZipResult::kStopped:
      return "stopped";
  }
  return "unknown";
}

std::unique_ptr<ZipReader> ZipReader::Open(ArchiveSource* source,
                                           ZipResult* result) {
  EndOfCentralDirectory end;
  *result = FindEndOfCentralDirectory(source, &end);
  if (*result != ZipResult::kOk) return nullptr;
  if (end.entries == kZip64Marker16 || end.directory_size == kZip64Marker32 ||
      end.directory_offset == kZip64Marker32 || end.disk != 0 ||
      end.directory_disk != 0 || end.entries_on_disk != end.entries) {
    *result = ZipResult::kUnsupported;
    return nullptr;
  }
  *result = ZipResult::kMalformed;
  // The directory ends where the end record starts; the ZIP data starts its
  // recorded offset before the directory.
  if (end.directory_size > end.position) return nullptr;
  const uint64_t directory_start = end.position - end.directory_size;
  if (end.directory_offset > directory_start) return nullptr;
  const uint64_t zip_start = directory_start - end.directory_offset;

  // Every record takes at least its fixed part, so a count the directory
  // cannot hold is refused before anything is allocated for it.
  if (end.directory_size < uint64_t{end.entries} * kCentralEntryFixedSize)
    return nullptr;
  std::vector<uint8_t> directory(end.directory_size);
  *result = ReadExactly(source, directory_start, directory);
  if (*result != ZipResult::kOk) return nullptr;
  kit::ByteCursor cursor(directory);
  std::vector<CentralEntry> centrals(end.entries);
  for (CentralEntry& central : centrals) {
    *result = ParseCentralEntry(&cursor, zip_start, &central);
    if (*result != ZipResult::kOk) return nullptr;
    *result = CheckLocalHeader(source, directory_start, &central);
    if (*result != ZipResult::kOk) return nullptr;
  }
  if (!cursor.empty()) {
    *result = ZipResult::kMalformed;
    return nullptr;
  }

  // Entries that share bytes would let a small archive unpack to far more than
  // its recorded sizes suggest.
  std::vector<const CentralEntry*> by_offset;
  for (const CentralEntry& central : centrals) by_offset.push_back(&central);
  std::sort(by_offset.begin(), by_offset.end(),
            [](const CentralEntry* a, const CentralEntry* b) {
              return a->local_header_offset < b->local_header_offset;
            });
  for (size_t i = 1; i < by_offset.size(); ++i) {
    const ZipEntry& previous = by_offset[i - 1]->entry;
    if (by_offset[i]->local_header_offset <
        previous.data_offset + previous.compressed_size) {
      *result = ZipResult::kMalformed;
      return nullptr;
    }
  }

  std::vector<ZipEntry> entries;
  entries.reserve(centrals.size());
  for (CentralEntry& central : centrals)
    entries.push_back(std::move(central.entry));
  *result = ZipResult::kOk;
  return std::unique_ptr<ZipReader>(new ZipReader(source, std::move(entries)));
}

ZipReader::ZipReader(ArchiveSource* source, std::vector<ZipEntry> entries)
    : source_(source), entries_(std::move(entries)) {}

ZipResult ZipReader::ReadEntry(const ZipEntry& entry, const ZipSink& sink) {
  if (entry.is_directory) return ZipResult::kOk;
  std::vector<uint8_t> input(static_cast<size_t>(
      std::min<uint64_t>(kPieceSize, entry.compressed_size)));
  uint64_t input_offset = entry.data_offset;
  uint64_t input_left = entry.compressed_size;
  uint64_t produced = 0;
  uint32_t crc = 0;
  auto take = [&](std::span<const uint8_t> bytes) {
    crc = kit::Crc32(bytes, crc);
    produced += bytes.size();
    return sink(bytes);
  };
  auto read_input = [&](size_t* got) {
    const size_t want =
        static_cast<size_t>(std::min<uint64_t>(input.size(), input_left));
    ZipResult r =
        ReadExactly(source_, input_offset, std::span(input).first(want));
    input_offset += want;
    input_left -= want;
    *got = want;
    return r;
  };

  if (entry.method == kMethodStored) {
    while (input_left > 0) {
      size_t got = 0;
      if (ZipResult r = read_input(&got); r != ZipResult::kOk) return r;
      if (!take(std::span(input).first(got))) return ZipResult::kStopped;
    }
  } else {
    Inflater inflater;
    if (!inflater.Initialize()) return ZipResult::kMalformed;
    z_stream* stream = inflater.stream();
    std::vector<uint8_t> output(
        static_cast<size_t>(std::min<uint64_t>(kPieceSize, entry.size)));
    uint8_t overflow = 0;
    for (;;) {
      if (stream->avail_in == 0 && input_left > 0) {
        size_t got = 0;
        if (ZipResult r = read_input(&got); r != ZipResult::kOk) return r;
        stream->next_in = input.data();
        stream->avail_in = static_cast<uInt>(got);
      }
      // Once the recorded size is reached, one more byte of room shows whether
      // the stream would go on: inflating stops at the recorded size.
      const size_t room = static_cast<size_t>(
          std::min<uint64_t>(output.size(), entry.size - produced));
      stream->next_out = room ? output.data() : &overflow;
      stream->avail_out = room ? static_cast<uInt>(room) : 1;
      const int status = inflate(stream, Z_NO_FLUSH);
      const size_t got = (room ? room : 1) - stream->avail_out;
      if (!room && got) return ZipResult::kSizeMismatch;
      if (got && !take(std::span(output).first(got)))
        return ZipResult::kStopped;
      if (status == Z_STREAM_END) break;
      if (status != Z_OK) return ZipResult::kMalformed;
    }
    // Bytes after the end of the deflate stream belong to no entry.
    if (stream->avail_in != 0 || input_left != 0) return ZipResult::kMalformed;
  }
  if (produced != entry.size) return ZipResult::kSizeMismatch;
  return crc == entry.crc32 ? ZipResult::kOk : ZipResult::kCrcMismatch;
}

}  // namespace installer
