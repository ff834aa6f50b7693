#include "installer/util/strings/mode_messages.h"

#include "install_modes/install_modes.h"
#include "installer/util/strings/installer_strings.h"
#include "kit/logging.h"

namespace installer {
namespace {

// One row per message, one column per mode in the table's order (stable,
// beta, dev, nightly).
struct ModeMessages {
  int32_t per_mode[install_modes::kNumInstallModes];
};

constexpr ModeMessages kModeMessages[] = {
    {{messages::kAppsFolderName, messages::kAppsFolderNameBeta,
      messages::kAppsFolderNameDev, messages::kAppsFolderNameNightly}},
    {{messages::kFirewallRuleDescription,
      messages::kFirewallRuleDescriptionBeta,
      messages::kFirewallRuleDescriptionDev,
      messages::kFirewallRuleDescriptionNightly}},
    {{messages::kFirewallRuleName, messages::kFirewallRuleNameBeta,
      messages::kFirewallRuleNameDev, messages::kFirewallRuleNameNightly}},
    {{messages::kProductName, messages::kProductNameBeta,
      messages::kProductNameDev, messages::kProductNameNightly}},
};

static_assert(install_modes::kStableIndex == 0 &&
              install_modes::kBetaIndex == 1 && install_modes::kDevIndex == 2 &&
              install_modes::kNightlyIndex == 3);

}  // namespace

int32_t MessageIdForMode(int32_t message_id, size_t mode_index) {
  CHECK(mode_index < install_modes::kNumInstallModes);
  for (const ModeMessages& row : kModeMessages) {
    if (row.per_mode[install_modes::kStableIndex] == message_id)
      return row.per_mode[mode_index];
  }
  return message_id;
}

}  // namespace installer
