#include "installer/setup/work_list/firewall_callbacks_win.h"

#include <memory>
#include <utility>

#include "installer/util/firewall/firewall_manager_win.h"
#include "kit/logging.h"

namespace installer {

bool AddFirewallRulesCallback(
    const kit::PathName& browser_path,
    AdvancedFirewallManager::PolicyFactory create_policy) {
  std::unique_ptr<FirewallManager> manager =
      FirewallManager::Create(browser_path, std::move(create_policy));
  if (!manager) {
    LOG(ERROR) << "Failed creating a FirewallManager. Continuing with install.";
    return true;
  }
  if (!manager->AddMdnsRule()) {
    LOG(ERROR) << "Failed creating a firewall rules. Continuing with install.";
  }
  return true;
}

void RemoveFirewallRulesCallback(
    const kit::PathName& browser_path,
    AdvancedFirewallManager::PolicyFactory create_policy) {
  std::unique_ptr<FirewallManager> manager =
      FirewallManager::Create(browser_path, std::move(create_policy));
  if (!manager) {
    LOG(ERROR) << "Failed creating a FirewallManager. Continuing rollback.";
    return;
  }
  manager->RemoveRules();
}

}  // namespace installer
