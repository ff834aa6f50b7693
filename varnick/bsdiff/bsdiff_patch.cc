#include "varnick/bsdiff/bsdiff_patch.h"

#include <memory>
#include <new>

#include "kit/crc32.h"
#include "varnick/bsdiff/bsdiff_apply.h"
#include "varnick/bsdiff/fd_file.h"

namespace varnick {

BsdiffStatus ApplyBsdiffPatch(const wchar_t* old_path,
                              const wchar_t* patch_path,
                              const wchar_t* new_path) {
  FdFile patch = FdFile::OpenForReading(patch_path);
  if (!patch.is_valid()) return BsdiffStatus::kFileAccessFailed;
  BsdiffHeader header;
  if (BsdiffStatus status = ReadBsdiffHeader(patch, &header);
      status != BsdiffStatus::kApplied) {
    return status;
  }

  FdFile old_file = FdFile::OpenForReading(old_path);
  uint64_t old_size = 0;
  if (!old_file.is_valid() || !old_file.GetSize(&old_size)) {
    return BsdiffStatus::kFileAccessFailed;
  }
  if (old_size != header.old_size) return BsdiffStatus::kMalformedInput;
  std::unique_ptr<uint8_t[]> old_bytes(
      new (std::nothrow) uint8_t[old_size == 0 ? 1 : old_size]);
  if (!old_bytes) return BsdiffStatus::kOutOfMemory;
  if (old_size != 0 && old_file.Read(old_bytes.get(), header.old_size) !=
                           static_cast<int64_t>(old_size)) {
    return BsdiffStatus::kFileAccessFailed;
  }
  const kit::ConstByteRange old_range(old_bytes.get(), old_size);
  if ((kit::Crc32(old_range) ^ header.old_checksum) != 0xFFFFFFFFu) {
    return BsdiffStatus::kOldCrcMismatch;
  }

  FdFile new_file = FdFile::CreateForWriting(new_path);
  if (!new_file.is_valid()) return BsdiffStatus::kFileAccessFailed;
  return ApplyBsdiffControlBlocks(header, patch, old_range, new_file);
}

}  // namespace varnick
