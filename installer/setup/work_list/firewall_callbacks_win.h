#ifndef INSTALLER_SETUP_WORK_LIST_FIREWALL_CALLBACKS_WIN_H_
#define INSTALLER_SETUP_WORK_LIST_FIREWALL_CALLBACKS_WIN_H_

// The install list's step that opens the firewall to the browser's mDNS
// traffic and closes it on rollback. An unreachable or unchangeable firewall
// only costs the browser local discovery, so both steps log and go on.

#include "installer/util/firewall/advanced_firewall_manager_win.h"
#include "installer/util/firewall/firewall_policy_win.h"
#include "kit/path_name.h"

namespace installer {

// Adds the mDNS rule for the browser at `browser_path`; always true.
bool AddFirewallRulesCallback(const kit::PathName& browser_path,
                              AdvancedFirewallManager::PolicyFactory
                                  create_policy = &CreateSystemFirewallPolicy);

// Removes every firewall rule of the browser at `browser_path`.
void RemoveFirewallRulesCallback(
    const kit::PathName& browser_path,
    AdvancedFirewallManager::PolicyFactory create_policy =
        &CreateSystemFirewallPolicy);

}  // namespace installer

#endif  // INSTALLER_SETUP_WORK_LIST_FIREWALL_CALLBACKS_WIN_H_
