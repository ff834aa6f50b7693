#ifndef INSTALLER_SETUP_CRX3_CRX3_BYTE_SOURCE_H_
#define INSTALLER_SETUP_CRX3_CRX3_BYTE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace installer {

// The bytes of one package, read once from front to back. The verifier reads
// through this so that the same checks run on a file and on bytes in memory
// (tests, fuzzing).
class CrxByteSource {
 public:
  virtual ~CrxByteSource() = default;

  // The total size, known before the first read, so that a declared length can
  // be checked against it before anything is allocated for it.
  virtual uint64_t Size() const = 0;

  // Reads up to `buffer.size()` bytes into `buffer` and sets `*bytes_read` (0
  // at the end). Returns false when the read failed.
  virtual bool Read(std::span<uint8_t> buffer, size_t* bytes_read) = 0;
};

// A source over bytes held by the caller, which must outlive it.
class MemoryCrxByteSource : public CrxByteSource {
 public:
  explicit MemoryCrxByteSource(std::span<const uint8_t> bytes)
      : bytes_(bytes) {}

  uint64_t Size() const override { return bytes_.size(); }
  bool Read(std::span<uint8_t> buffer, size_t* bytes_read) override;

 private:
  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
};

// Opens a package file for reading (an existing regular file, read access);
// null when it cannot be opened. On Windows the path is handed to the wide file
// functions as it stands.
std::unique_ptr<CrxByteSource> OpenCrxFile(const std::wstring& path);

}  // namespace installer

#endif  // INSTALLER_SETUP_CRX3_CRX3_BYTE_SOURCE_H_
