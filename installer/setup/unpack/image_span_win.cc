#include "installer/setup/unpack/image_span_win.h"

#include <array>
#include <cstdint>
#include <optional>

#include "installer/setup/unpack/guarded_image_source_win.h"
#include "installer/setup/unpack/pe_image_header.h"
#include "kit/logging.h"

namespace installer {
namespace {

// The loader tags the handles of modules it did not map as images: bit 0 for a
// data-file mapping, bit 1 for an image-resource mapping.
constexpr uintptr_t kDataFileTag = 1;
constexpr uintptr_t kTagBits = 3;

}  // namespace

UnPackStatus GetModuleImageSpan(HMODULE module, kit::ConstByteRange* span) {
  const uintptr_t handle = reinterpret_cast<uintptr_t>(module);
  const auto* start = reinterpret_cast<const uint8_t*>(handle & ~kTagBits);
  if (handle & kDataFileTag) {
    MEMORY_BASIC_INFORMATION info = {};
    if (::VirtualQuery(start, &info, sizeof(info)) == 0) {
      PLOG(ERROR) << "VirtualQuery failed for launchling";
      return UnpackArchiveOpenFailed;
    }
    *span = kit::ConstByteRange(start, info.RegionSize);
    return UnpackSucceeded;
  }

  std::array<uint8_t, kPeHeaderCheckSize> headers;
  const kit::ConstByteRange header_span(start, headers.size());
  if (const std::optional<uint32_t> in_page_status =
          CopyFromMappedImage(headers, start, header_span)) {
    LOG(ERROR) << "EXCEPTION_IN_PAGE_ERROR while reading module headers; "
                  "NTSTATUS = 0x"
               << std::hex << *in_page_status;
    return UnpackIoDeviceError;
  }
  const std::optional<uint32_t> size_of_image = ReadPeSizeOfImage(headers);
  if (!size_of_image) {
    LOG(ERROR) << "launchling is not a valid PE image.";
    return UnpackArchiveNotFound;
  }
  *span = kit::ConstByteRange(start, *size_of_image);
  return UnpackSucceeded;
}

}  // namespace installer
