#ifndef INSTALLER_UTIL_FIREWALL_TESTING_FAKE_FIREWALL_POLICY_WIN_H_
#define INSTALLER_UTIL_FIREWALL_TESTING_FAKE_FIREWALL_POLICY_WIN_H_

// A small model of the Windows Firewall for tests: profiles, a rule
// collection that removes by name as Windows does, failures injected by call
// name, and a journal of the calls made.

#include <windows.h>
#include <wtypes.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "installer/util/firewall/firewall_policy_win.h"

namespace installer::test_support {

// The firewall that the policies of CreatePolicy share; it must outlive
// them and their rules. Rules read from the collection are live: a put on
// one changes the stored rule. Removing a name removes every rule of that
// name (compared exactly), which is why a rule shared by name with another
// program needs a name of its own before it is removed.
class FakeFirewall {
 public:
  struct Rule {
    std::wstring name;
    std::wstring description;
    // None for a rule that is for every program.
    std::optional<std::wstring> application_name;
    LONG protocol = 0;
    LONG direction = 0;
    VARIANT_BOOL enabled = VARIANT_FALSE;
    std::wstring local_ports;
    std::wstring grouping;
    LONG profiles = 0;
    LONG action = 0;
    // get_Name fails on this rule with E_ACCESSDENIED.
    bool name_unreadable = false;
  };

  FakeFirewall();
  FakeFirewall(const FakeFirewall&) = delete;
  FakeFirewall& operator=(const FakeFirewall&) = delete;
  ~FakeFirewall();

  // A policy over this firewall, as CreateSystemFirewallPolicy gives one.
  std::unique_ptr<FirewallPolicy> CreatePolicy();

  // The current profiles' NET_FW_PROFILE_TYPE2 bits (none at first) and
  // whether the firewall is on in a profile (off at first).
  void set_current_profile_types(LONG profile_types);
  void set_firewall_enabled(LONG profile_type, bool enabled);

  // Puts a rule into the collection, as another program or an earlier run
  // would have.
  void AddRule(const Rule& rule);
  // The collection as it stands, in the order rules were added.
  std::vector<Rule> rules() const;

  // From now on every call of that name ("Remove", "get_Name", "put_Name",
  // "get_CurrentProfileTypes", "get_FirewallEnabled", "CreateRule", "Add",
  // "get__NewEnum", ...) fails with `result` and changes nothing; S_OK
  // heals it.
  void SetFailure(const std::string& call, HRESULT result);

  // Every call so far as a line: its name, then its argument when it has
  // one ("put_Protocol 17", "Remove Kestrav (mDNS-In)",
  // "get_FirewallEnabled 4").
  const std::vector<std::string>& calls() const { return calls_; }
  void clear_calls() { calls_.clear(); }

 private:
  class FakePolicy;
  class FakeRule;

  // Journals the call and returns the failure set for it, or S_OK.
  HRESULT Call(const std::string& name, const std::string& argument = {});

  LONG current_profile_types_ = 0;
  std::map<LONG, bool> enabled_;
  std::vector<std::shared_ptr<Rule>> collection_;
  std::map<std::string, HRESULT> failures_;
  std::vector<std::string> calls_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_FIREWALL_TESTING_FAKE_FIREWALL_POLICY_WIN_H_
