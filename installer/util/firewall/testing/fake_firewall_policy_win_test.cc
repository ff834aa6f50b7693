#include "installer/util/firewall/testing/fake_firewall_policy_win.h"

#include <gtest/gtest.h>
#include <netfw.h>

#include <memory>
#include <string>
#include <vector>

namespace installer::test_support {
namespace {

FakeFirewall::Rule NamedRule(const wchar_t* name, const wchar_t* program) {
  FakeFirewall::Rule rule;
  rule.name = name;
  rule.application_name = program;
  return rule;
}

std::vector<std::wstring> Names(const FakeFirewall& firewall) {
  std::vector<std::wstring> names;
  for (const FakeFirewall::Rule& rule : firewall.rules()) {
    names.push_back(rule.name);
  }
  return names;
}

TEST(FakeFirewallTest, RemovingANameRemovesEveryRuleOfThatName) {
  FakeFirewall firewall;
  firewall.AddRule(NamedRule(L"shared", L"C:\\a.exe"));
  firewall.AddRule(NamedRule(L"other", L"C:\\a.exe"));
  firewall.AddRule(NamedRule(L"shared", L"C:\\b.exe"));
  firewall.AddRule(NamedRule(L"Shared", L"C:\\b.exe"));
  EXPECT_EQ(firewall.CreatePolicy()->RemoveRule(L"shared"), S_OK);
  EXPECT_EQ(Names(firewall), (std::vector<std::wstring>{L"other", L"Shared"}));
}

TEST(FakeFirewallTest, ARuleReadIsLiveAndAnAddedRuleIsStored) {
  FakeFirewall firewall;
  firewall.AddRule(NamedRule(L"old", L"C:\\a.exe"));
  const std::unique_ptr<FirewallPolicy> policy = firewall.CreatePolicy();
  std::vector<std::unique_ptr<FirewallRule>> rules;
  ASSERT_EQ(policy->GetRules(&rules), S_OK);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0]->PutName(L"renamed"), S_OK);

  std::unique_ptr<FirewallRule> created;
  ASSERT_EQ(policy->CreateRule(&created), S_OK);
  EXPECT_EQ(created->PutName(L"new"), S_OK);
  EXPECT_EQ(created->PutLocalPorts(L"5353"), S_OK);
  EXPECT_EQ(Names(firewall), std::vector<std::wstring>{L"renamed"});
  EXPECT_EQ(policy->AddRule(created.get()), S_OK);
  EXPECT_EQ(Names(firewall), (std::vector<std::wstring>{L"renamed", L"new"}));
  EXPECT_EQ(firewall.rules()[1].local_ports, L"5353");
  EXPECT_EQ(firewall.calls(),
            (std::vector<std::string>{"get__NewEnum", "put_Name renamed",
                                      "CreateRule", "put_Name new",
                                      "put_LocalPorts 5353", "Add new"}));
}

TEST(FakeFirewallTest, AFailureChangesNothingUntilHealed) {
  FakeFirewall firewall;
  firewall.AddRule(NamedRule(L"kept", L"C:\\a.exe"));
  firewall.set_current_profile_types(NET_FW_PROFILE2_PUBLIC);
  const std::unique_ptr<FirewallPolicy> policy = firewall.CreatePolicy();
  firewall.SetFailure("Remove", E_ACCESSDENIED);
  firewall.SetFailure("get_CurrentProfileTypes", E_NOTIMPL);
  EXPECT_EQ(policy->RemoveRule(L"kept"), E_ACCESSDENIED);
  LONG types = 0;
  EXPECT_EQ(policy->GetCurrentProfileTypes(&types), E_NOTIMPL);
  EXPECT_EQ(types, 0);
  EXPECT_EQ(Names(firewall), std::vector<std::wstring>{L"kept"});

  firewall.SetFailure("Remove", S_OK);
  EXPECT_EQ(policy->RemoveRule(L"kept"), S_OK);
  EXPECT_TRUE(firewall.rules().empty());
}

TEST(FakeFirewallTest, ProfilesAreOffUntilTurnedOn) {
  FakeFirewall firewall;
  firewall.set_firewall_enabled(NET_FW_PROFILE2_DOMAIN, true);
  const std::unique_ptr<FirewallPolicy> policy = firewall.CreatePolicy();
  VARIANT_BOOL enabled = VARIANT_TRUE;
  EXPECT_EQ(policy->GetFirewallEnabled(NET_FW_PROFILE2_PUBLIC, &enabled), S_OK);
  EXPECT_EQ(enabled, VARIANT_FALSE);
  EXPECT_EQ(policy->GetFirewallEnabled(NET_FW_PROFILE2_DOMAIN, &enabled), S_OK);
  EXPECT_EQ(enabled, VARIANT_TRUE);
}

}  // namespace
}  // namespace installer::test_support
