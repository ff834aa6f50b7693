#include "installer/util/firewall/firewall_manager_win.h"

#include <cstdint>
#include <utility>

#include "installer/util/strings/installer_strings.h"
#include "installer/util/strings/localized_strings_win.h"

namespace installer {
namespace {

// The port of multicast DNS.
constexpr uint16_t kMdnsPort = 5353;

class FirewallManagerAdvancedImpl : public FirewallManager {
 public:
  explicit FirewallManagerAdvancedImpl(
      AdvancedFirewallManager::PolicyFactory create_policy)
      : manager_(std::move(create_policy)) {}

  bool Init(const kit::PathName& app_path) {
    return manager_.Init(GetLocalizedProductName(), app_path);
  }

  bool CanUseLocalPorts() override {
    return !manager_.IsFirewallEnabled() || manager_.HasAnyRule();
  }
  bool AddMdnsRule() override {
    return manager_.AddUdpRule(
        LoadLocalizedString(messages::kFirewallRuleName),
        LoadLocalizedString(messages::kFirewallRuleDescription), kMdnsPort);
  }
  void RemoveRules() override { manager_.DeleteAllRules(); }

 private:
  AdvancedFirewallManager manager_;
};

}  // namespace

std::unique_ptr<FirewallManager> FirewallManager::Create(
    const kit::PathName& app_path,
    AdvancedFirewallManager::PolicyFactory create_policy) {
  auto manager =
      std::make_unique<FirewallManagerAdvancedImpl>(std::move(create_policy));
  if (!manager->Init(app_path)) return nullptr;
  return manager;
}

}  // namespace installer
