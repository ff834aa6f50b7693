// Feeds arbitrary bytes to the 7z reader as an in-memory archive.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "installer/util/archive/seven_zip_reader.h"

namespace {

constexpr uint64_t kMaxEntrySize = 16 << 20;
constexpr size_t kAllocationLimit = 256 << 20;
constexpr size_t kPieceSize = 4093;

// Decodes every entry piece by piece through one small buffer, as the
// unpacker does through its writer's buffers.
class FuzzDelegate : public installer::SevenZipDelegate {
 public:
  void OnOpenError(installer::SevenZipResult) override {}
  bool OnEntry(const installer::SevenZipEntry& entry) override {
    return entry.size <= kMaxEntrySize;
  }
  std::span<uint8_t> EntrySpace() override { return buffer_; }
  bool OnEntryBytes(size_t n) override { return n <= buffer_.size(); }
  bool OnDirectory(const std::wstring&) override { return true; }
  bool OnEntryDone(installer::SevenZipResult result,
                   const installer::SevenZipEntry&) override {
    return result == installer::SevenZipResult::kSuccess;
  }

 private:
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kPieceSize);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  installer::MemoryArchiveSource source(data, size);
  FuzzDelegate delegate;
  if (auto reader = installer::SevenZipReader::Create(&source, &delegate,
                                                      kAllocationLimit)) {
    reader->Extract();
  }
  return 0;
}
