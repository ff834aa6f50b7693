// Report texts are read back from files that a crashing process wrote, so
// any bytes may be there: parsing never fails hard, and what it yields
// formats and parses back to itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/crash/report_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kit::ReportEntries entries = kit::ParseReportText(
      std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& [name, value] : entries) {
    if (name.find('\n') != std::string::npos) __builtin_trap();
  }
  if (kit::ParseReportText(kit::FormatReportText(entries)) != entries)
    __builtin_trap();
  return 0;
}
