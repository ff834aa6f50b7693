#include <cstddef>
#include <cstdint>

#include "installer/setup/unpack/pe_image_header.h"
#include "kit/logging.h"

// Any bytes are either refused or give an image size, without a read outside
// them; the check looks at the first page of a module only, so longer inputs
// are cut as the caller cuts them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kit::ConstByteRange headers(data, size < installer::kPeHeaderCheckSize
                                              ? size
                                              : installer::kPeHeaderCheckSize);
  const std::optional<uint32_t> size_of_image =
      installer::ReadPeSizeOfImage(headers);
  if (size_of_image) CHECK(headers.size() >= 64 && data[0] == 'M');
  return 0;
}
