#include "varnick/bsdiff/bsdiff_apply.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace varnick {

namespace {

constexpr uint8_t kMagic[8] = {'M', 'B', 'D', 'I', 'F', 'F', '1', '0'};
constexpr uint32_t kTripleSize = 12;

uint32_t LoadBigEndian32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 |
         uint32_t{bytes[2]} << 8 | uint32_t{bytes[3]};
}

bool WriteAll(BsdiffStream& file, const uint8_t* bytes, uint32_t count,
              uint64_t* written) {
  if (count == 0) return true;
  const int64_t result = file.Write(bytes, count);
  if (result > 0) *written += static_cast<uint64_t>(result);
  return result == count;
}

}  // namespace

BsdiffStatus ReadBsdiffHeader(BsdiffStream& patch, BsdiffHeader* header) {
  uint8_t bytes[BsdiffHeader::kSize];
  if (patch.Read(bytes, sizeof(bytes)) != static_cast<int64_t>(sizeof(bytes))) {
    return BsdiffStatus::kFileAccessFailed;
  }
  std::memcpy(header->magic, bytes, sizeof(header->magic));
  header->old_size = LoadBigEndian32(bytes + 8);
  header->old_checksum = LoadBigEndian32(bytes + 12);
  header->new_size = LoadBigEndian32(bytes + 16);
  header->control_length = LoadBigEndian32(bytes + 20);
  header->diff_length = LoadBigEndian32(bytes + 24);
  header->extra_length = LoadBigEndian32(bytes + 28);

  uint64_t size = 0;
  if (!patch.GetSize(&size)) return BsdiffStatus::kFileAccessFailed;
  if (std::memcmp(header->magic, kMagic, sizeof(kMagic)) != 0) {
    return BsdiffStatus::kMalformedInput;
  }
  if (size < BsdiffHeader::kSize) return BsdiffStatus::kMalformedInput;
  uint64_t left = size - BsdiffHeader::kSize;
  if (left < header->control_length) return BsdiffStatus::kMalformedInput;
  left -= header->control_length;
  if (left < header->diff_length) return BsdiffStatus::kMalformedInput;
  left -= header->diff_length;
  if (left != header->extra_length) return BsdiffStatus::kMalformedInput;
  return BsdiffStatus::kApplied;
}

BsdiffStatus ApplyBsdiffControlBlocks(const BsdiffHeader& header,
                                      BsdiffStream& patch,
                                      kit::ConstByteRange old_bytes,
                                      BsdiffStream& new_file) {
  // Summed in 64 bits: three 32-bit lengths can exceed 4 GiB together.
  const uint64_t body_size = uint64_t{header.control_length} +
                             header.diff_length + header.extra_length;
  std::unique_ptr<uint8_t[]> body(new (std::nothrow)
                                      uint8_t[body_size == 0 ? 1 : body_size]);
  if (!body) return BsdiffStatus::kOutOfMemory;

  for (uint64_t filled = 0; filled < body_size;) {
    const uint32_t chunk =
        static_cast<uint32_t>(std::min<uint64_t>(body_size - filled, 1u << 30));
    const int64_t result = patch.Read(body.get() + filled, chunk);
    if (result < 0) return BsdiffStatus::kFileAccessFailed;
    if (result == 0) return BsdiffStatus::kMalformedInput;
    filled += static_cast<uint64_t>(result);
  }
  if (header.control_length % kTripleSize != 0)
    return BsdiffStatus::kMalformedInput;

  const uint8_t* control = body.get();
  const uint8_t* const control_end = control + header.control_length;
  uint8_t* diff = body.get() + header.control_length;
  const uint8_t* const diff_end = diff + header.diff_length;
  const uint8_t* extra = diff_end;
  const uint8_t* const extra_end = extra + header.extra_length;
  uint64_t old_position = 0;
  uint64_t written = 0;

  for (; control < control_end; control += kTripleSize) {
    const uint32_t x = LoadBigEndian32(control);
    const uint32_t y = LoadBigEndian32(control + 4);
    const int32_t z = static_cast<int32_t>(LoadBigEndian32(control + 8));

    if (x > old_bytes.size() - old_position ||
        x > static_cast<uint64_t>(diff_end - diff)) {
      return BsdiffStatus::kMalformedInput;
    }
    // Each diff byte is used once, so the sum is formed in place and written
    // from there.
    const uint8_t* old = old_bytes.data() + old_position;
    for (uint32_t i = 0; i < x; ++i)
      diff[i] = static_cast<uint8_t>(diff[i] + old[i]);
    if (!WriteAll(new_file, diff, x, &written))
      return BsdiffStatus::kWriteFailed;

    if (y > static_cast<uint64_t>(extra_end - extra))
      return BsdiffStatus::kMalformedInput;
    if (!WriteAll(new_file, extra, y, &written))
      return BsdiffStatus::kWriteFailed;

    const int64_t moved = static_cast<int64_t>(old_position + x) + z;
    if (moved < 0 || static_cast<uint64_t>(moved) > old_bytes.size()) {
      return BsdiffStatus::kMalformedInput;
    }
    old_position = static_cast<uint64_t>(moved);
    diff += x;
    extra += y;
  }
  // A patch whose triples stop short of the announced size must not pass as a
  // complete file.
  if (written != header.new_size) return BsdiffStatus::kMalformedInput;
  return BsdiffStatus::kApplied;
}

}  // namespace varnick
