#ifndef INSTALLER_UTIL_FIREWALL_FIREWALL_POLICY_WIN_H_
#define INSTALLER_UTIL_FIREWALL_FIREWALL_POLICY_WIN_H_

// The Windows Firewall's policy and rules (INetFwPolicy2, INetFwRules,
// INetFwRule) as a seam: Wine only stubs them, so tests use a model.

#include <windows.h>
#include <wtypes.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct INetFwPolicy2;
struct INetFwRules;

namespace installer {

// One rule of the firewall, or one made to be added to it: a reference to an
// INetFwRule, released when this goes. Each call returns the COM call's
// HRESULT; on a rule read from the firewall a put changes the stored rule.
class FirewallRule {
 public:
  virtual ~FirewallRule() = default;

  // INetFwRule::get_Name.
  virtual HRESULT GetName(std::wstring* name) = 0;
  // INetFwRule::get_ApplicationName: the program the rule is for, or none
  // (a null text) when it is for every program.
  virtual HRESULT GetApplicationName(
      std::optional<std::wstring>* application_name) = 0;

  // INetFwRule::put_Name, put_Description and so on.
  virtual HRESULT PutName(const std::wstring& name) = 0;
  virtual HRESULT PutDescription(const std::wstring& description) = 0;
  virtual HRESULT PutApplicationName(const std::wstring& application_name) = 0;
  // An IP protocol number (17 is UDP).
  virtual HRESULT PutProtocol(LONG protocol) = 0;
  // A NET_FW_RULE_DIRECTION.
  virtual HRESULT PutDirection(LONG direction) = 0;
  virtual HRESULT PutEnabled(VARIANT_BOOL enabled) = 0;
  virtual HRESULT PutLocalPorts(const std::wstring& ports) = 0;
  virtual HRESULT PutGrouping(const std::wstring& grouping) = 0;
  // NET_FW_PROFILE_TYPE2 bits.
  virtual HRESULT PutProfiles(LONG profiles) = 0;
  // A NET_FW_ACTION.
  virtual HRESULT PutAction(LONG action) = 0;
};

// The firewall's policy and its rule collection, both released when this
// goes. Each call returns the COM call's HRESULT and leaves its out value as
// it was on failure.
class FirewallPolicy {
 public:
  virtual ~FirewallPolicy() = default;

  // INetFwPolicy2::get_CurrentProfileTypes: NET_FW_PROFILE_TYPE2 bits.
  virtual HRESULT GetCurrentProfileTypes(LONG* profile_types) = 0;
  // INetFwPolicy2::get_FirewallEnabled for one NET_FW_PROFILE_TYPE2 bit.
  virtual HRESULT GetFirewallEnabled(LONG profile_type,
                                     VARIANT_BOOL* enabled) = 0;

  // INetFwRules::get__NewEnum walked item by item through IEnumVARIANT until
  // it has no more: every item that is an INetFwRule is appended to `rules`,
  // in order; any other item is skipped. Fails when the enumerator cannot be
  // had, or with the failure of a fetch, which ends the walk (the rules read
  // until then stay).
  virtual HRESULT GetRules(
      std::vector<std::unique_ptr<FirewallRule>>* rules) = 0;
  // CoCreateInstance of the rule class {2C5BC43E-3369-4C33-AB0C-BE9469677AF4}
  // with CLSCTX_ALL: a rule with nothing set.
  virtual HRESULT CreateRule(std::unique_ptr<FirewallRule>* rule) = 0;
  // INetFwRules::Add of a rule from this policy's CreateRule.
  virtual HRESULT AddRule(FirewallRule* rule) = 0;
  // INetFwRules::Remove, which removes every rule of that name.
  virtual HRESULT RemoveRule(const std::wstring& name) = 0;
};

// CoCreateInstance of the policy class {E2B3C97F-6AE1-41AC-817A-F6F92166D7DD}
// with CLSCTX_ALL, and its rule collection (INetFwPolicy2::get_Rules); none
// when either fails. The calling thread has COM initialised.
std::unique_ptr<FirewallPolicy> CreateSystemFirewallPolicy();

// The same binding over a policy and a rule collection that the caller
// already holds (each gains a reference), for tests that drive it with COM
// objects of their own. `policy` may be null when only the rules are used.
std::unique_ptr<FirewallPolicy> CreateFirewallPolicyOver(INetFwPolicy2* policy,
                                                         INetFwRules* rules);

}  // namespace installer

#endif  // INSTALLER_UTIL_FIREWALL_FIREWALL_POLICY_WIN_H_
