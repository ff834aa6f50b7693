#ifndef VARNICK_BSDIFF_BSDIFF_APPLY_H_
#define VARNICK_BSDIFF_BSDIFF_APPLY_H_

// The logic of the bsdiff-style applier on streams: the header, the control,
// diff and extra blocks, and the checksum of the old file.

#include <cstdint>

#include "kit/byte_cursor.h"
#include "varnick/bsdiff/bsdiff_status.h"

namespace varnick {

// The 32-byte start of a bsdiff-style patch: "MBDIFF10", then six big-endian
// 32-bit counts.
struct BsdiffHeader {
  static constexpr size_t kSize = 32;

  uint8_t magic[8] = {};
  uint32_t old_size = 0;
  uint32_t old_checksum = 0;  // The complement of the old file's CRC-32.
  uint32_t new_size = 0;
  uint32_t control_length = 0;
  uint32_t diff_length = 0;
  uint32_t extra_length = 0;
};

// The file operations the applier needs, so that its logic runs on files and in
// memory alike.
class BsdiffStream {
 public:
  virtual ~BsdiffStream() = default;
  // Bytes read (0 at the end), or -1 on error.
  virtual int64_t Read(void* buffer, uint32_t count) = 0;
  // Bytes written, or -1 on error.
  virtual int64_t Write(const void* buffer, uint32_t count) = 0;
  virtual bool GetSize(uint64_t* size) = 0;
};

// Reads and checks the header against the patch's size.
BsdiffStatus ReadBsdiffHeader(BsdiffStream& patch, BsdiffHeader* header);

// Reads the patch body (the stream stands after the header) and writes the new
// file to `new_file`, triple by triple. Succeeds only when exactly the header's
// new size was written.
BsdiffStatus ApplyBsdiffControlBlocks(const BsdiffHeader& header,
                                      BsdiffStream& patch,
                                      kit::ConstByteRange old_bytes,
                                      BsdiffStream& new_file);

}  // namespace varnick

#endif  // VARNICK_BSDIFF_BSDIFF_APPLY_H_
