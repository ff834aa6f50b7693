#include "installer/util/archive/testing/zip_test_writer.h"

#include <zlib.h>

#include <cstdlib>

namespace installer::test_support {
namespace {

void Append(std::string* out, uint64_t value, int width) {
  out->append(width, '\0');
  PutLittleEndian(out, out->size() - width, value, width);
}

std::string RawDeflate(const std::string& data) {
  z_stream stream = {};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    std::abort();
  }
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

void PutLittleEndian(std::string* bytes, size_t offset, uint64_t value,
                     int width) {
  for (int i = 0; i < width; ++i)
    (*bytes)[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string BuildZip(const std::vector<ZipTestEntry>& entries,
                     const std::string& comment, ZipLayout* layout) {
  ZipLayout where;
  std::string out;
  std::string directory;
  for (const ZipTestEntry& entry : entries) {
    const bool directory_entry =
        !entry.name.empty() && entry.name.back() == '/';
    const bool deflate = entry.deflate && !directory_entry;
    const std::string stored = deflate ? RawDeflate(entry.data) : entry.data;
    const uint16_t method = entry.recorded_method.value_or(deflate ? 8 : 0);
    const uint32_t crc = entry.recorded_crc.value_or(static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
              static_cast<uInt>(entry.data.size()))));
    const uint32_t size =
        entry.recorded_size.value_or(static_cast<uint32_t>(entry.data.size()));
    const std::string& local_name = entry.local_name.value_or(entry.name);
    const size_t offset = out.size();
    where.local_headers.push_back(offset);
    Append(&out, 0x04034b50, 4);
    Append(&out, 20, 2);
    Append(&out, entry.flags, 2);
    Append(&out, method, 2);
    Append(&out, 0, 4);  // Time and date.
    Append(&out, crc, 4);
    Append(&out, stored.size(), 4);
    Append(&out, size, 4);
    Append(&out, local_name.size(), 2);
    Append(&out, 0, 2);
    out += local_name;
    out += stored;

    Append(&directory, 0x02014b50, 4);
    Append(&directory, 20, 2);
    Append(&directory, 20, 2);
    Append(&directory, entry.flags, 2);
    Append(&directory, method, 2);
    Append(&directory, 0, 4);
    Append(&directory, crc, 4);
    Append(&directory, stored.size(), 4);
    Append(&directory, size, 4);
    Append(&directory, entry.name.size(), 2);
    Append(&directory, 0, 2);  // Extra.
    Append(&directory, 0, 2);  // Comment.
    Append(&directory, 0, 2);  // Disk.
    Append(&directory, 0, 2);
    Append(&directory, directory_entry ? 0x10 : 0, 4);
    Append(&directory, offset, 4);
    directory += entry.name;
  }
  const size_t directory_offset = out.size();
  size_t central = directory_offset;
  for (const ZipTestEntry& entry : entries) {
    where.central_entries.push_back(central);
    central += 46 + entry.name.size();
  }
  out += directory;
  where.end_record = out.size();
  Append(&out, 0x06054b50, 4);
  Append(&out, 0, 2);
  Append(&out, 0, 2);
  Append(&out, entries.size(), 2);
  Append(&out, entries.size(), 2);
  Append(&out, directory.size(), 4);
  Append(&out, directory_offset, 4);
  Append(&out, comment.size(), 2);
  out += comment;
  if (layout) *layout = where;
  return out;
}

}  // namespace installer::test_support
