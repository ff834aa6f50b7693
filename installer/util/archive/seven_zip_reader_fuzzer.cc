// Feeds arbitrary bytes to the 7z reader as an in-memory archive.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "installer/util/archive/seven_zip_reader.h"

namespace {

constexpr uint64_t kMaxEntrySize = 16 << 20;
constexpr size_t kAllocationLimit = 256 << 20;

class FuzzDelegate : public installer::SevenZipDelegate {
 public:
  void OnOpenError(installer::SevenZipResult) override {}
  std::optional<std::span<uint8_t>> OnEntry(
      const installer::SevenZipEntry& entry) override {
    if (entry.size > kMaxEntrySize) return std::nullopt;
    buffer_.assign(entry.size, 0);
    return std::span<uint8_t>(buffer_);
  }
  bool OnDirectory(const std::wstring&) override { return true; }
  bool OnEntryDone(installer::SevenZipResult result,
                   const installer::SevenZipEntry&) override {
    return result == installer::SevenZipResult::kSuccess;
  }

 private:
  std::vector<uint8_t> buffer_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  installer::MemorySevenZipSource source(data, size);
  FuzzDelegate delegate;
  if (auto reader = installer::SevenZipReader::Create(&source, &delegate,
                                                      kAllocationLimit)) {
    reader->Extract();
  }
  return 0;
}
