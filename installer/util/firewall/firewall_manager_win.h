#ifndef INSTALLER_UTIL_FIREWALL_FIREWALL_MANAGER_WIN_H_
#define INSTALLER_UTIL_FIREWALL_FIREWALL_MANAGER_WIN_H_

// The browser's inbound mDNS rule, which setup adds on install and removes on
// rollback and uninstall, and whether the browser may use local ports.

#include <memory>

#include "installer/util/firewall/advanced_firewall_manager_win.h"
#include "kit/path_name.h"

namespace installer {

class FirewallManager {
 public:
  // A manager of the rules of the browser at `app_path`, grouped under the
  // localized product name, over the system's firewall or the one
  // `create_policy` gives; none when the firewall cannot be reached. The
  // calling thread has COM initialised.
  static std::unique_ptr<FirewallManager> Create(
      const kit::PathName& app_path,
      AdvancedFirewallManager::PolicyFactory create_policy =
          &CreateSystemFirewallPolicy);

  virtual ~FirewallManager() = default;

  // True when the firewall is off in every current profile or when a rule is
  // the browser's.
  virtual bool CanUseLocalPorts() = 0;
  // Adds, or replaces, the rule that lets mDNS traffic (UDP 5353) in to the
  // browser; false when it could not be added.
  virtual bool AddMdnsRule() = 0;
  // Removes every rule of the browser.
  virtual void RemoveRules() = 0;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_FIREWALL_FIREWALL_MANAGER_WIN_H_
