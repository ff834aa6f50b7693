#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/command_line_args.h"
#include "kit/logging.h"
#include "kit/shortcut_arguments.h"

// Any argument text of a shortcut on disk merges with any addition, and the
// result keeps every switch the addition names with the addition's value.
// The input is 16-bit units; the first 0xFFFF unit ends the existing text
// and starts the addition.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring existing;
  std::wstring added;
  std::wstring* text = &existing;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const wchar_t unit = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0xFFFF && text == &existing) {
      text = &added;
      continue;
    }
    text->push_back(unit);
  }
  const std::wstring merged = kit::MergeShortcutArguments(existing, added);
  if (existing.empty()) {
    CHECK(merged == added);
    return 0;
  }
  const kit::CommandLineArgs result =
      kit::CommandLineArgs::FromString(L"x " + merged);
  const kit::CommandLineArgs addition =
      kit::CommandLineArgs::FromString(L"x " + added);
  for (const auto& [name, value] : addition.switches())
    CHECK(result.GetSwitchValue(name) == value);
  return 0;
}
