#include "installer/setup/new_version/install_rules.h"

#include <algorithm>

#include "installer/util/preferences/initial_preferences.h"

namespace installer {

namespace {

constexpr uint64_t kLargestPackage = 0x3FFFFFFFFFF;

}  // namespace

bool IsDowngradeAllowed(const InitialPreferences& preferences) {
  bool allowed = false;
  return preferences.GetBool("allow_downgrade", &allowed) && allowed;
}

uint32_t PackageSizeKib(int64_t setup_size, bool system_level,
                        uint64_t tree_size) {
  // Each part is capped first, so that no sum of them can wrap around.
  const uint64_t setup =
      std::min<uint64_t>(std::max<int64_t>(setup_size, 0), kLargestPackage);
  const uint64_t total = std::min(
      (system_level ? 2 * setup : setup) + std::min(tree_size, kLargestPackage),
      kLargestPackage);
  return static_cast<uint32_t>(total / 1024);
}

}  // namespace installer
