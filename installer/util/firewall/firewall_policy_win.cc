#include "installer/util/firewall/firewall_policy_win.h"

// The firewall's class and interface ids are in no import library, so this
// file defines them: initguid.h must come right before netfw.h.
// clang-format off
#include <initguid.h>
#include <netfw.h>
// clang-format on

#include <oleauto.h>
#include <wrl/client.h>

#include <utility>

namespace installer {
namespace {

using Microsoft::WRL::ComPtr;

// A BSTR copy of `text`, freed when it goes.
class ScopedBstr {
 public:
  ScopedBstr() = default;
  explicit ScopedBstr(const std::wstring& text)
      : bstr_(
            ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ScopedBstr(const ScopedBstr&) = delete;
  ScopedBstr& operator=(const ScopedBstr&) = delete;
  ~ScopedBstr() { ::SysFreeString(bstr_); }

  BSTR get() const { return bstr_; }
  // For a call that hands out a string; frees the one held before.
  BSTR* Receive() {
    ::SysFreeString(bstr_);
    bstr_ = nullptr;
    return &bstr_;
  }

 private:
  BSTR bstr_ = nullptr;
};

class SystemFirewallRule : public FirewallRule {
 public:
  explicit SystemFirewallRule(ComPtr<INetFwRule> rule)
      : rule_(std::move(rule)) {}

  INetFwRule* get() const { return rule_.Get(); }

  HRESULT GetName(std::wstring* name) override {
    ScopedBstr text;
    const HRESULT result = rule_->get_Name(text.Receive());
    if (SUCCEEDED(result)) {
      name->assign(text.get(), ::SysStringLen(text.get()));
    }
    return result;
  }
  HRESULT GetApplicationName(
      std::optional<std::wstring>* application_name) override {
    ScopedBstr text;
    const HRESULT result = rule_->get_ApplicationName(text.Receive());
    if (SUCCEEDED(result)) {
      *application_name =
          text.get() ? std::optional<std::wstring>(std::in_place, text.get(),
                                                   ::SysStringLen(text.get()))
                     : std::nullopt;
    }
    return result;
  }

  HRESULT PutName(const std::wstring& name) override {
    return rule_->put_Name(ScopedBstr(name).get());
  }
  HRESULT PutDescription(const std::wstring& description) override {
    return rule_->put_Description(ScopedBstr(description).get());
  }
  HRESULT PutApplicationName(const std::wstring& application_name) override {
    return rule_->put_ApplicationName(ScopedBstr(application_name).get());
  }
  HRESULT PutProtocol(LONG protocol) override {
    return rule_->put_Protocol(protocol);
  }
  HRESULT PutDirection(LONG direction) override {
    return rule_->put_Direction(static_cast<NET_FW_RULE_DIRECTION>(direction));
  }
  HRESULT PutEnabled(VARIANT_BOOL enabled) override {
    return rule_->put_Enabled(enabled);
  }
  HRESULT PutLocalPorts(const std::wstring& ports) override {
    return rule_->put_LocalPorts(ScopedBstr(ports).get());
  }
  HRESULT PutGrouping(const std::wstring& grouping) override {
    return rule_->put_Grouping(ScopedBstr(grouping).get());
  }
  HRESULT PutProfiles(LONG profiles) override {
    return rule_->put_Profiles(profiles);
  }
  HRESULT PutAction(LONG action) override {
    return rule_->put_Action(static_cast<NET_FW_ACTION>(action));
  }

 private:
  const ComPtr<INetFwRule> rule_;
};

class SystemFirewallPolicy : public FirewallPolicy {
 public:
  SystemFirewallPolicy(INetFwPolicy2* policy, INetFwRules* rules)
      : policy_(policy), rules_(rules) {}

  HRESULT GetCurrentProfileTypes(LONG* profile_types) override {
    return policy_->get_CurrentProfileTypes(profile_types);
  }
  HRESULT GetFirewallEnabled(LONG profile_type,
                             VARIANT_BOOL* enabled) override {
    return policy_->get_FirewallEnabled(
        static_cast<NET_FW_PROFILE_TYPE2>(profile_type), enabled);
  }

  HRESULT GetRules(std::vector<std::unique_ptr<FirewallRule>>* rules) override {
    ComPtr<IUnknown> source;
    HRESULT result = rules_->get__NewEnum(&source);
    if (FAILED(result)) return result;
    if (!source) return E_POINTER;
    ComPtr<IEnumVARIANT> items;
    result = source.As(&items);
    if (FAILED(result)) return result;
    for (;;) {
      VARIANT item;
      ::VariantInit(&item);
      ULONG fetched = 0;
      result = items->Next(1, &item, &fetched);
      if (FAILED(result)) return result;
      if (result == S_FALSE || fetched == 0) {
        ::VariantClear(&item);
        return S_OK;
      }
      ComPtr<INetFwRule> rule;
      if (item.vt == VT_DISPATCH && item.pdispVal &&
          SUCCEEDED(item.pdispVal->QueryInterface(IID_PPV_ARGS(&rule)))) {
        rules->push_back(std::make_unique<SystemFirewallRule>(std::move(rule)));
      }
      ::VariantClear(&item);
    }
  }

  HRESULT CreateRule(std::unique_ptr<FirewallRule>* rule) override {
    ComPtr<INetFwRule> created;
    const HRESULT result = ::CoCreateInstance(
        CLSID_NetFwRule, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&created));
    if (SUCCEEDED(result)) {
      *rule = std::make_unique<SystemFirewallRule>(std::move(created));
    }
    return result;
  }
  HRESULT AddRule(FirewallRule* rule) override {
    // Only this binding's CreateRule makes the rules it is given.
    return rules_->Add(static_cast<SystemFirewallRule*>(rule)->get());
  }
  HRESULT RemoveRule(const std::wstring& name) override {
    return rules_->Remove(ScopedBstr(name).get());
  }

 private:
  const ComPtr<INetFwPolicy2> policy_;
  const ComPtr<INetFwRules> rules_;
};

}  // namespace

std::unique_ptr<FirewallPolicy> CreateSystemFirewallPolicy() {
  ComPtr<INetFwPolicy2> policy;
  if (FAILED(::CoCreateInstance(CLSID_NetFwPolicy2, nullptr, CLSCTX_ALL,
                                IID_PPV_ARGS(&policy)))) {
    return nullptr;
  }
  ComPtr<INetFwRules> rules;
  if (FAILED(policy->get_Rules(&rules)) || !rules) return nullptr;
  return CreateFirewallPolicyOver(policy.Get(), rules.Get());
}

std::unique_ptr<FirewallPolicy> CreateFirewallPolicyOver(INetFwPolicy2* policy,
                                                         INetFwRules* rules) {
  return std::make_unique<SystemFirewallPolicy>(policy, rules);
}

}  // namespace installer
