// Feeds arbitrary bytes to the ZIP reader as an in-memory archive and reads
// every entry it accepts.

#include <cstddef>
#include <cstdint>

#include "installer/util/archive/zip_reader.h"

namespace {

// Recorded sizes are the reader's output bound; larger entries are skipped so
// that a run stays quick.
constexpr uint64_t kMaxEntrySize = 16 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  installer::MemoryArchiveSource source(data, size);
  installer::ZipResult result;
  std::unique_ptr<installer::ZipReader> reader =
      installer::ZipReader::Open(&source, &result);
  if (!reader) return 0;
  for (const installer::ZipEntry& entry : reader->entries()) {
    if (entry.size > kMaxEntrySize) continue;
    uint64_t seen = 0;
    const installer::ZipResult read =
        reader->ReadEntry(entry, [&](std::span<const uint8_t> bytes) {
          seen += bytes.size();
          return true;
        });
    // Whatever the archive holds, no more than the recorded size comes out.
    if (seen > entry.size) __builtin_trap();
    if (read == installer::ZipResult::kOk && seen != entry.size)
      __builtin_trap();
  }
  return 0;
}
