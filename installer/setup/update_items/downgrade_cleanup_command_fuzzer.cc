#include <cstddef>
#include <cstdint>
#include <string>

#include "installer/setup/update_items/downgrade_cleanup_command.h"

// The template comes from a registry value that any earlier version, or
// anything else with access to the updater's key, may have written.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring command_template;
  for (size_t i = 0; i + 1 < size; i += 2) {
    command_template += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
  }
  installer::FormatDowngradeCleanupCommand(command_template, L"1.2.3.4",
                                           L"cleanup");
  return 0;
}
