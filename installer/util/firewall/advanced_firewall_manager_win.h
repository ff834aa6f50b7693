#ifndef INSTALLER_UTIL_FIREWALL_ADVANCED_FIREWALL_MANAGER_WIN_H_
#define INSTALLER_UTIL_FIREWALL_ADVANCED_FIREWALL_MANAGER_WIN_H_

// The browser's rules in the Windows Firewall: whether the firewall is on,
// which rules are the browser's, and adding and removing them by name.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "installer/util/firewall/firewall_policy_win.h"
#include "kit/path_name.h"

namespace installer {

// A rule is the browser's when its application name is the browser's path
// as the file system compares names (case ignored). Every failure of the
// firewall ends in false or in nothing done; nothing is logged here, the
// caller logs.
class AdvancedFirewallManager {
 public:
  using PolicyFactory = std::function<std::unique_ptr<FirewallPolicy>()>;

  // `create_policy` gives the firewall, or none when it cannot be reached.
  explicit AdvancedFirewallManager(PolicyFactory create_policy);
  AdvancedFirewallManager(const AdvancedFirewallManager&) = delete;
  AdvancedFirewallManager& operator=(const AdvancedFirewallManager&) = delete;
  ~AdvancedFirewallManager();

  // Reaches the firewall afresh for the rules of `app_path`, grouped under
  // `app_name`; false when it cannot be reached. Every other call needs a
  // successful Init first.
  bool Init(const std::wstring& app_name, const kit::PathName& app_path);

  // Whether the firewall is on in any current profile. A profile whose state
  // cannot be read counts as on; current profiles that cannot be read count
  // as none.
  bool IsFirewallEnabled();
  // Whether any rule is the browser's.
  bool HasAnyRule();

  // Adds an inbound rule that allows UDP to local `port` for the browser in
  // every profile, after removing the browser's rules named `rule_name`, so
  // that adding twice leaves one. False when the rule could not be made or
  // added.
  bool AddUdpRule(const std::wstring& rule_name,
                  const std::wstring& description, uint16_t port);
  // Removes the browser's rules named exactly `rule_name`; a rule whose name
  // cannot be read is left.
  void DeleteRuleByName(const std::wstring& rule_name);
  // Removes every rule of the browser, whatever its name.
  void DeleteAllRules();

 private:
  std::vector<std::unique_ptr<FirewallRule>> GetAllRules();
  bool IsBrowsersRule(FirewallRule& rule) const;
  void DeleteRule(FirewallRule& rule);
  std::unique_ptr<FirewallRule> CreateUdpRule(const std::wstring& rule_name,
                                              const std::wstring& description,
                                              uint16_t port);
  FirewallPolicy& policy();

  const PolicyFactory create_policy_;
  std::wstring app_name_;
  kit::PathName app_path_;
  std::unique_ptr<FirewallPolicy> firewall_policy_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_FIREWALL_ADVANCED_FIREWALL_MANAGER_WIN_H_
