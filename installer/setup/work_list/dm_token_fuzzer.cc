#include <cstddef>
#include <cstdint>
#include <span>

#include "installer/setup/work_list/dm_token.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  installer::IsUsableDmToken(std::span<const uint8_t>(data, size));
  return 0;
}
