#ifndef INSTALLER_SETUP_UNPACK_GUARDED_IMAGE_SOURCE_WIN_H_
#define INSTALLER_SETUP_UNPACK_GUARDED_IMAGE_SOURCE_WIN_H_

// The 7z reader's source over bytes inside a mapped module: an I/O failure
// behind the mapping fails the read instead of ending the process.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "installer/util/archive/archive_source.h"
#include "kit/byte_cursor.h"

namespace installer {

// Reads `data`, which lies inside `image`, the span of a module mapped from
// its file. Only the copy out of the mapping runs under the fault guard: the
// reader, the decoders and the file writer own handles, and the guard leaves
// by a long jump that would skip their destructors. The guard accepts an
// in-page error whose faulting address lies in `image`; any other fault is not
// ours and goes on to the process's handlers.
class GuardedImageSource : public ArchiveSource {
 public:
  GuardedImageSource(kit::ConstByteRange data, kit::ConstByteRange image);
  GuardedImageSource(const GuardedImageSource&) = delete;
  GuardedImageSource& operator=(const GuardedImageSource&) = delete;
  ~GuardedImageSource() override;

  uint64_t Size() const override { return data_.size(); }
  // False when the copy met an in-page error; every later read fails too.
  bool ReadAt(uint64_t offset, uint8_t* data, size_t size,
              size_t* read) override;

  // The NTSTATUS of the in-page error that failed a read, if one did.
  std::optional<uint32_t> in_page_status() const { return in_page_status_; }

 protected:
  // The one place that touches the mapping; a test replaces it to raise a
  // fault there.
  virtual void CopyFromImage(uint8_t* to, const uint8_t* from, size_t size);

 private:
  const kit::ConstByteRange data_;
  const kit::ConstByteRange image_;
  std::optional<uint32_t> in_page_status_;
};

// The source for bytes of a mapped module (its headers, a resource); tests
// put a faulting one in its place.
std::unique_ptr<GuardedImageSource> MakeGuardedImageSource(
    kit::ConstByteRange data, kit::ConstByteRange image);

// While it lives, MakeGuardedImageSource returns what `factory` makes.
class ScopedGuardedImageSourceOverride {
 public:
  using Factory = std::unique_ptr<GuardedImageSource> (*)(
      kit::ConstByteRange data, kit::ConstByteRange image);
  explicit ScopedGuardedImageSourceOverride(Factory factory);
  ScopedGuardedImageSourceOverride(const ScopedGuardedImageSourceOverride&) =
      delete;
  ScopedGuardedImageSourceOverride& operator=(
      const ScopedGuardedImageSourceOverride&) = delete;
  ~ScopedGuardedImageSourceOverride();

 private:
  Factory previous_;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_UNPACK_GUARDED_IMAGE_SOURCE_WIN_H_
