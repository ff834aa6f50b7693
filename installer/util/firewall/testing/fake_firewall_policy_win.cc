#include "installer/util/firewall/testing/fake_firewall_policy_win.h"

#include <utility>

#include "kit/string_conversions.h"

namespace installer::test_support {

class FakeFirewall::FakeRule : public FirewallRule {
 public:
  FakeRule(FakeFirewall* firewall, std::shared_ptr<Rule> rule)
      : firewall_(firewall), rule_(std::move(rule)) {}

  const std::shared_ptr<Rule>& rule() const { return rule_; }

  HRESULT GetName(std::wstring* name) override {
    HRESULT result = firewall_->Call("get_Name");
    if (SUCCEEDED(result) && rule_->name_unreadable) result = E_ACCESSDENIED;
    if (SUCCEEDED(result)) *name = rule_->name;
    return result;
  }
  HRESULT GetApplicationName(
      std::optional<std::wstring>* application_name) override {
    const HRESULT result = firewall_->Call("get_ApplicationName");
    if (SUCCEEDED(result)) *application_name = rule_->application_name;
    return result;
  }

  HRESULT PutName(const std::wstring& name) override {
    return Put("put_Name", name, &rule_->name);
  }
  HRESULT PutDescription(const std::wstring& description) override {
    return Put("put_Description", description, &rule_->description);
  }
  HRESULT PutApplicationName(const std::wstring& application_name) override {
    std::wstring value;
    const HRESULT result = Put("put_ApplicationName", application_name, &value);
    if (SUCCEEDED(result)) rule_->application_name = value;
    return result;
  }
  HRESULT PutProtocol(LONG protocol) override {
    return Put("put_Protocol", protocol, &rule_->protocol);
  }
  HRESULT PutDirection(LONG direction) override {
    return Put("put_Direction", direction, &rule_->direction);
  }
  HRESULT PutEnabled(VARIANT_BOOL enabled) override {
    const HRESULT result =
        firewall_->Call("put_Enabled", std::to_string(enabled));
    if (SUCCEEDED(result)) rule_->enabled = enabled;
    return result;
  }
  HRESULT PutLocalPorts(const std::wstring& ports) override {
    return Put("put_LocalPorts", ports, &rule_->local_ports);
  }
  HRESULT PutGrouping(const std::wstring& grouping) override {
    return Put("put_Grouping", grouping, &rule_->grouping);
  }
  HRESULT PutProfiles(LONG profiles) override {
    return Put("put_Profiles", profiles, &rule_->profiles);
  }
  HRESULT PutAction(LONG action) override {
    return Put("put_Action", action, &rule_->action);
  }

 private:
  HRESULT Put(const char* call, const std::wstring& value,
              std::wstring* field) {
    const HRESULT result = firewall_->Call(call, kit::WideToUTF8(value));
    if (SUCCEEDED(result)) *field = value;
    return result;
  }
  HRESULT Put(const char* call, LONG value, LONG* field) {
    const HRESULT result = firewall_->Call(call, std::to_string(value));
    if (SUCCEEDED(result)) *field = value;
    return result;
  }

  FakeFirewall* const firewall_;
  const std::shared_ptr<Rule> rule_;
};

class FakeFirewall::FakePolicy : public FirewallPolicy {
 public:
  explicit FakePolicy(FakeFirewall* firewall) : firewall_(firewall) {}

  HRESULT GetCurrentProfileTypes(LONG* profile_types) override {
    const HRESULT result = firewall_->Call("get_CurrentProfileTypes");
    if (SUCCEEDED(result)) *profile_types = firewall_->current_profile_types_;
    return result;
  }
  HRESULT GetFirewallEnabled(LONG profile_type,
                             VARIANT_BOOL* enabled) override {
    const HRESULT result =
        firewall_->Call("get_FirewallEnabled", std::to_string(profile_type));
    if (SUCCEEDED(result)) {
      *enabled =
          firewall_->enabled_[profile_type] ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return result;
  }

  HRESULT GetRules(std::vector<std::unique_ptr<FirewallRule>>* rules) override {
    const HRESULT result = firewall_->Call("get__NewEnum");
    if (FAILED(result)) return result;
    for (const std::shared_ptr<Rule>& rule : firewall_->collection_) {
      rules->push_back(std::make_unique<FakeRule>(firewall_, rule));
    }
    return S_OK;
  }
  HRESULT CreateRule(std::unique_ptr<FirewallRule>* rule) override {
    const HRESULT result = firewall_->Call("CreateRule");
    if (SUCCEEDED(result)) {
      *rule = std::make_unique<FakeRule>(firewall_, std::make_shared<Rule>());
    }
    return result;
  }
  HRESULT AddRule(FirewallRule* rule) override {
    const std::shared_ptr<Rule>& added = static_cast<FakeRule*>(rule)->rule();
    const HRESULT result = firewall_->Call("Add", kit::WideToUTF8(added->name));
    if (SUCCEEDED(result)) firewall_->collection_.push_back(added);
    return result;
  }
  HRESULT RemoveRule(const std::wstring& name) override {
    const HRESULT result = firewall_->Call("Remove", kit::WideToUTF8(name));
    if (SUCCEEDED(result)) {
      std::erase_if(firewall_->collection_,
                    [&](const std::shared_ptr<Rule>& rule) {
                      return rule->name == name;
                    });
    }
    return result;
  }

 private:
  FakeFirewall* const firewall_;
};

FakeFirewall::FakeFirewall() = default;
FakeFirewall::~FakeFirewall() = default;

std::unique_ptr<FirewallPolicy> FakeFirewall::CreatePolicy() {
  return std::make_unique<FakePolicy>(this);
}

void FakeFirewall::set_current_profile_types(LONG profile_types) {
  current_profile_types_ = profile_types;
}

void FakeFirewall::set_firewall_enabled(LONG profile_type, bool enabled) {
  enabled_[profile_type] = enabled;
}

void FakeFirewall::AddRule(const Rule& rule) {
  collection_.push_back(std::make_shared<Rule>(rule));
}

std::vector<FakeFirewall::Rule> FakeFirewall::rules() const {
  std::vector<Rule> rules;
  for (const std::shared_ptr<Rule>& rule : collection_) rules.push_back(*rule);
  return rules;
}

void FakeFirewall::SetFailure(const std::string& call, HRESULT result) {
  if (SUCCEEDED(result)) {
    failures_.erase(call);
  } else {
    failures_[call] = result;
  }
}

HRESULT FakeFirewall::Call(const std::string& name,
                           const std::string& argument) {
  calls_.push_back(argument.empty() ? name : name + " " + argument);
  const auto failure = failures_.find(name);
  return failure == failures_.end() ? S_OK : failure->second;
}

}  // namespace installer::test_support
