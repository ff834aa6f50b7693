// Feeds arbitrary bytes to the reader of native value records, as a query would
// return them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "install_modes/registry_value_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::span<const uint8_t> input(bytes, size);
  uint32_t type = 0;
  std::vector<uint8_t> data;
  if (install_modes::ParseKeyValueFullInformation(input, &type, &data)) {
    uint32_t number = 0;
    install_modes::DwordFromRegistryData(data, &number);
    install_modes::TextFromRegistryString(data);
  }
  std::vector<uint8_t> text(input.begin(), input.end());
  install_modes::EnsureNulTerminated(&text);
  if (text.size() < 2 || text[text.size() - 1] != 0 ||
      text[text.size() - 2] != 0 || text.size() % 2 != 0) {
    __builtin_trap();
  }
  return 0;
}
