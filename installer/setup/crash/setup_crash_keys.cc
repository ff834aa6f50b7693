#include "installer/setup/crash/setup_crash_keys.h"

#include <algorithm>
#include <string>
#include <vector>

#include "absl/strings/str_format.h"
#include "kit/crash/crash_keys.h"
#include "kit/string_conversions.h"

namespace installer {
namespace {

constexpr size_t kSwitchKeySize = 64;

// The elements after the program, in the order the command line holds them.
std::vector<std::string> Elements(const kit::CommandLineArgs& command_line) {
  std::vector<std::string> elements;
  for (const auto& [name, value] : command_line.switches()) {
    std::string element = "--" + name;
    if (!value.empty()) element += "=" + kit::WideToUTF8(value);
    elements.push_back(std::move(element));
  }
  for (const std::wstring& argument : command_line.arguments())
    elements.push_back(kit::WideToUTF8(argument));
  return elements;
}

// The highest switch key made so far: every one above the recorded count is
// cleared, whichever call set it.
size_t g_switch_keys_made = 0;

kit::CrashKey SwitchKey(size_t n) {
  g_switch_keys_made = std::max(g_switch_keys_made, n);
  return kit::CrashKey(absl::StrFormat("switch-%zu", n), kSwitchKeySize);
}

}  // namespace

void SetSwitchCrashKeys(const kit::CommandLineArgs& command_line,
                        const SwitchFilter& filter) {
  const std::vector<std::string> elements = Elements(command_line);
  kit::CrashKey("num-switches", 4).Set(std::to_string(elements.size()));
  size_t recorded = 0;
  for (const std::string& element : elements) {
    if (filter && filter(element)) continue;
    SwitchKey(++recorded).Set(element);
  }
  for (size_t n = recorded + 1; n <= g_switch_keys_made; ++n)
    SwitchKey(n).Clear();
}

void SetCurrentVersionCrashKey(const kit::VersionNumber& version) {
  const kit::CrashKey key("current-version", 32);
  if (version.IsValid()) {
    key.Set(version.ToString());
  } else {
    key.Clear();
  }
}

}  // namespace installer
