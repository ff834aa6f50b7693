#ifndef INSTALLER_SETUP_UNPACK_TESTING_FAULTING_IMAGE_SOURCE_WIN_H_
#define INSTALLER_SETUP_UNPACK_TESTING_FAULTING_IMAGE_SOURCE_WIN_H_

// Test support: resource sources whose copy out of the image raises an
// in-page error, as a device failing behind the mapping would. Wine reports
// such a failure as an access violation, so the fault is raised by hand.

#include <cstdint>

#include "installer/setup/unpack/guarded_image_source_win.h"

namespace installer::test_support {

inline constexpr uint32_t kInPageError = 0xC0000006;
inline constexpr uint32_t kDeviceError = 0xC0000185;  // STATUS_IO_DEVICE_ERROR

// Raises EXCEPTION_IN_PAGE_ERROR with `ntstatus` from inside the guarded copy
// of its first read: at the address read, or, with `outside_image`, at the
// first byte past the image.
class FaultingImageSource : public GuardedImageSource {
 public:
  FaultingImageSource(kit::ConstByteRange data, kit::ConstByteRange image,
                      uint32_t ntstatus, bool outside_image);

 protected:
  void CopyFromImage(uint8_t* to, const uint8_t* from, size_t size) override;

 private:
  const kit::ConstByteRange image_;
  const uint32_t ntstatus_;
  const bool outside_image_;
};

// While it lives, every resource is read through a FaultingImageSource.
class ScopedInPageFault {
 public:
  explicit ScopedInPageFault(uint32_t ntstatus, bool outside_image = false);
  ScopedInPageFault(const ScopedInPageFault&) = delete;
  ScopedInPageFault& operator=(const ScopedInPageFault&) = delete;
  ~ScopedInPageFault();

 private:
  ScopedGuardedImageSourceOverride override_;
};

// For death tests: makes an exception that no handler takes end the process
// at once with the exception code as its exit code, instead of waking the
// system's debugger.
void ExitOnUnhandledException();

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_UNPACK_TESTING_FAULTING_IMAGE_SOURCE_WIN_H_
