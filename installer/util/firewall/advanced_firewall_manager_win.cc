#include "installer/util/firewall/advanced_firewall_manager_win.h"

#include <netfw.h>

#include <optional>
#include <utility>

#include "kit/logging.h"
#include "kit/win/file_name_compare.h"
#include "kit/win/guid_string.h"
#include "kit/win/random_guid.h"

namespace installer {

AdvancedFirewallManager::AdvancedFirewallManager(PolicyFactory create_policy)
    : create_policy_(std::move(create_policy)) {}

AdvancedFirewallManager::~AdvancedFirewallManager() = default;

bool AdvancedFirewallManager::Init(const std::wstring& app_name,
                                   const kit::PathName& app_path) {
  firewall_policy_ = create_policy_();
  if (!firewall_policy_) return false;
  app_name_ = app_name;
  app_path_ = app_path;
  return true;
}

bool AdvancedFirewallManager::IsFirewallEnabled() {
  LONG profile_types = 0;
  if (FAILED(policy().GetCurrentProfileTypes(&profile_types))) return false;
  for (const LONG profile_type :
       {NET_FW_PROFILE2_PUBLIC, NET_FW_PROFILE2_PRIVATE,
        NET_FW_PROFILE2_DOMAIN}) {
    if (!(profile_types & profile_type)) continue;
    // A profile that will not say is taken to be on, the safe side: the
    // browser then counts on its rule, not on a firewall that may block it.
    VARIANT_BOOL enabled = VARIANT_TRUE;
    if (FAILED(policy().GetFirewallEnabled(profile_type, &enabled)) ||
        enabled != VARIANT_FALSE) {
      return true;
    }
  }
  return false;
}

bool AdvancedFirewallManager::HasAnyRule() { return !GetAllRules().empty(); }

bool AdvancedFirewallManager::AddUdpRule(const std::wstring& rule_name,
                                         const std::wstring& description,
                                         uint16_t port) {
  DeleteRuleByName(rule_name);
  const std::unique_ptr<FirewallRule> rule =
      CreateUdpRule(rule_name, description, port);
  return rule && SUCCEEDED(policy().AddRule(rule.get()));
}

void AdvancedFirewallManager::DeleteRuleByName(const std::wstring& rule_name) {
  for (const std::unique_ptr<FirewallRule>& rule : GetAllRules()) {
    std::wstring name;
    if (SUCCEEDED(rule->GetName(&name)) && name == rule_name) {
      DeleteRule(*rule);
    }
  }
}

void AdvancedFirewallManager::DeleteAllRules() {
  for (const std::unique_ptr<FirewallRule>& rule : GetAllRules()) {
    DeleteRule(*rule);
  }
}

std::vector<std::unique_ptr<FirewallRule>>
AdvancedFirewallManager::GetAllRules() {
  std::vector<std::unique_ptr<FirewallRule>> rules;
  // A walk that fails part-way still gives the rules it read.
  policy().GetRules(&rules);
  std::erase_if(rules, [this](const std::unique_ptr<FirewallRule>& rule) {
    return !IsBrowsersRule(*rule);
  });
  return rules;
}

bool AdvancedFirewallManager::IsBrowsersRule(FirewallRule& rule) const {
  std::optional<std::wstring> application_name;
  return SUCCEEDED(rule.GetApplicationName(&application_name)) &&
         application_name &&
         kit::FileNamesEqualIgnoringCase(*application_name, app_path_.value());
}

void AdvancedFirewallManager::DeleteRule(FirewallRule& rule) {
  // Windows removes every rule of a name, and another program's rule may
  // share this one's; a name no one else has makes the removal take this
  // rule alone.
  std::wstring old_name;
  const bool has_old_name = SUCCEEDED(rule.GetName(&old_name));
  const std::wstring unique_name =
      kit::GuidToLowerCaseString(kit::GenerateRandomGuid());
  rule.PutName(unique_name);
  // A rule left under a meaningless name would still let the browser in,
  // yet no search by its name would find it again.
  if (FAILED(policy().RemoveRule(unique_name)) && has_old_name) {
    rule.PutName(old_name);
  }
}

std::unique_ptr<FirewallRule> AdvancedFirewallManager::CreateUdpRule(
    const std::wstring& rule_name, const std::wstring& description,
    uint16_t port) {
  std::unique_ptr<FirewallRule> rule;
  if (FAILED(policy().CreateRule(&rule)) || !rule) return nullptr;
  // A property the firewall refuses keeps its default; whether the rule is
  // taken is for Add to say.
  rule->PutName(rule_name);
  rule->PutDescription(description);
  rule->PutApplicationName(app_path_.value());
  rule->PutProtocol(NET_FW_IP_PROTOCOL_UDP);
  rule->PutDirection(NET_FW_RULE_DIR_IN);
  rule->PutEnabled(VARIANT_TRUE);
  rule->PutLocalPorts(std::to_wstring(port));
  rule->PutGrouping(app_name_);
  rule->PutProfiles(NET_FW_PROFILE2_ALL);
  rule->PutAction(NET_FW_ACTION_ALLOW);
  return rule;
}

FirewallPolicy& AdvancedFirewallManager::policy() {
  CHECK(firewall_policy_) << "the firewall manager is used before Init";
  return *firewall_policy_;
}

}  // namespace installer
