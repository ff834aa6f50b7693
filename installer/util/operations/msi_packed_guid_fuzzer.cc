// Feeds outside text to the packing of a product code: the result is empty
// or exactly 32 of the input's hexadecimal digits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "installer/util/operations/msi_packed_guid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring text;
  for (size_t i = 0; i + 1 < size; i += 2) {
    text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
  }
  const std::wstring packed = installer::GuidToMsiPackedString(text);
  if (!packed.empty() && (packed.size() != 32 || text.size() != 36)) {
    std::abort();
  }
  return 0;
}
