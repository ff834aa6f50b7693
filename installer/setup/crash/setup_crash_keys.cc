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

// The highest switch key made so far: every one above the recorded count is
// cleared, whichever call set it.
size_t g_switch_keys_made = 0;

kit::CrashKey SwitchKey(size_t n) {
  g_switch_keys_made = std::max(g_switch_keys_made, n);
  return kit::CrashKey(absl::StrFormat("switch-%zu", n), kSwitchKeySize);
}

}  // namespace

void SetSwitchCrashKeys(const std::vector<std::wstring>& argv,
                        const SwitchFilter& filter) {
  const size_t count = argv.empty() ? 0 : argv.size() - 1;
  kit::CrashKey("num-switches", 4).Set(std::to_string(count));
  size_t recorded = 0;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string element = kit::WideToUTF8(argv[i]);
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
