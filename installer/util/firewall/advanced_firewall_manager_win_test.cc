#include "installer/util/firewall/advanced_firewall_manager_win.h"

#include <gtest/gtest.h>
#include <netfw.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "installer/util/firewall/testing/fake_firewall_policy_win.h"

namespace installer {
namespace {

using test_support::FakeFirewall;

constexpr wchar_t kBrowser[] = L"C:\\Program Files\\Kestrav\\kestrav.exe";
constexpr LONG kPublic = NET_FW_PROFILE2_PUBLIC;
constexpr LONG kPrivate = NET_FW_PROFILE2_PRIVATE;
constexpr LONG kDomain = NET_FW_PROFILE2_DOMAIN;

FakeFirewall::Rule RuleFor(const wchar_t* name,
                           std::optional<std::wstring> program) {
  FakeFirewall::Rule rule;
  rule.name = name;
  rule.application_name = std::move(program);
  return rule;
}

std::vector<std::wstring> Names(const FakeFirewall& firewall) {
  std::vector<std::wstring> names;
  for (const FakeFirewall::Rule& rule : firewall.rules()) {
    names.push_back(rule.name);
  }
  return names;
}

class AdvancedFirewallManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(manager_.Init(L"Kestrav", kit::PathName(kBrowser)));
  }

  FakeFirewall firewall_;
  AdvancedFirewallManager manager_{[this] { return firewall_.CreatePolicy(); }};
};

TEST_F(AdvancedFirewallManagerTest,
       AsksThePublicPrivateAndDomainProfilesInTurn) {
  const struct {
    LONG current;
    LONG on;
    bool enabled_unreadable;
    bool expected;
    std::vector<std::string> asked;
  } cases[] = {
      {kPublic | kPrivate | kDomain,
       0,
       false,
       false,
       {"get_FirewallEnabled 4", "get_FirewallEnabled 2",
        "get_FirewallEnabled 1"}},
      {kPublic | kPrivate | kDomain,
       kPublic,
       false,
       true,
       {"get_FirewallEnabled 4"}},
      {kPrivate | kDomain,
       kDomain,
       false,
       true,
       {"get_FirewallEnabled 2", "get_FirewallEnabled 1"}},
      {kPublic | kDomain,
       kPrivate,
       false,
       false,
       {"get_FirewallEnabled 4", "get_FirewallEnabled 1"}},
      // On in the domain profile alone while the public one is current.
      {kPublic, kDomain, false, false, {"get_FirewallEnabled 4"}},
      {0, kPublic | kPrivate | kDomain, false, false, {}},
      // A profile that will not say counts as on.
      {kPrivate, 0, true, true, {"get_FirewallEnabled 2"}},
  };
  for (const auto& c : cases) {
    FakeFirewall firewall;
    firewall.set_current_profile_types(c.current);
    for (const LONG profile : {kPublic, kPrivate, kDomain}) {
      firewall.set_firewall_enabled(profile, (c.on & profile) != 0);
    }
    if (c.enabled_unreadable) {
      firewall.SetFailure("get_FirewallEnabled", E_NOTIMPL);
    }
    AdvancedFirewallManager manager([&] { return firewall.CreatePolicy(); });
    ASSERT_TRUE(manager.Init(L"Kestrav", kit::PathName(kBrowser)));
    EXPECT_EQ(manager.IsFirewallEnabled(), c.expected) << c.current;
    std::vector<std::string> expected_calls = {"get_CurrentProfileTypes"};
    expected_calls.insert(expected_calls.end(), c.asked.begin(), c.asked.end());
    EXPECT_EQ(firewall.calls(), expected_calls) << c.current;
  }
}

TEST_F(AdvancedFirewallManagerTest, UnreadableCurrentProfilesCountAsNone) {
  firewall_.set_current_profile_types(kPublic);
  firewall_.set_firewall_enabled(kPublic, true);
  firewall_.SetFailure("get_CurrentProfileTypes", E_NOTIMPL);
  EXPECT_FALSE(manager_.IsFirewallEnabled());
}

TEST_F(AdvancedFirewallManagerTest, SetsTheTenPropertiesInOrderThenAdds) {
  EXPECT_TRUE(manager_.AddUdpRule(L"Rule name", L"What it is for", 5353));
  EXPECT_EQ(firewall_.calls(),
            (std::vector<std::string>{
                "get__NewEnum", "CreateRule", "put_Name Rule name",
                "put_Description What it is for",
                "put_ApplicationName C:\\Program Files\\Kestrav\\kestrav.exe",
                "put_Protocol 17", "put_Direction 1", "put_Enabled -1",
                "put_LocalPorts 5353", "put_Grouping Kestrav",
                "put_Profiles 2147483647", "put_Action 1", "Add Rule name"}));
}

TEST_F(AdvancedFirewallManagerTest, AddingFailsWhenTheRuleCannotBeMadeOrAdded) {
  for (const char* call : {"CreateRule", "Add"}) {
    FakeFirewall firewall;
    firewall.SetFailure(call, E_ACCESSDENIED);
    AdvancedFirewallManager manager([&] { return firewall.CreatePolicy(); });
    ASSERT_TRUE(manager.Init(L"Kestrav", kit::PathName(kBrowser)));
    EXPECT_FALSE(manager.AddUdpRule(L"Rule", L"", 5353)) << call;
    EXPECT_TRUE(firewall.rules().empty()) << call;
  }
}

TEST_F(AdvancedFirewallManagerTest,
       ARuleIsTheBrowsersByItsProgramIgnoringCase) {
  FakeFirewall::Rule unreadable_name =
      RuleFor(L"Unreadable", std::wstring(kBrowser));
  unreadable_name.name_unreadable = true;
  firewall_.AddRule(RuleFor(L"Exact", std::wstring(kBrowser)));
  firewall_.AddRule(
      RuleFor(L"Case", L"c:\\PROGRAM FILES\\kestrav\\KESTRAV.EXE"));
  firewall_.AddRule(RuleFor(L"Every program", std::nullopt));
  firewall_.AddRule(RuleFor(L"Other", L"C:\\Program Files\\Other\\other.exe"));
  firewall_.AddRule(
      RuleFor(L"Longer", L"C:\\Program Files\\Kestrav\\kestrav.exe2"));
  firewall_.AddRule(unreadable_name);
  EXPECT_TRUE(manager_.HasAnyRule());
  manager_.DeleteAllRules();
  EXPECT_EQ(Names(firewall_),
            (std::vector<std::wstring>{L"Every program", L"Other", L"Longer"}));
}

TEST_F(AdvancedFirewallManagerTest, NoRuleOfTheBrowserMeansNone) {
  firewall_.AddRule(RuleFor(L"Every program", std::nullopt));
  firewall_.AddRule(RuleFor(L"Other", L"C:\\other.exe"));
  EXPECT_FALSE(manager_.HasAnyRule());
  firewall_.SetFailure("get__NewEnum", E_NOTIMPL);
  firewall_.AddRule(RuleFor(L"Browser", std::wstring(kBrowser)));
  EXPECT_FALSE(manager_.HasAnyRule());
}

TEST_F(AdvancedFirewallManagerTest,
       DeletingByNameTakesExactNamesAndSkipsUnreadable) {
  FakeFirewall::Rule unreadable = RuleFor(L"Rule", std::wstring(kBrowser));
  unreadable.name_unreadable = true;
  firewall_.AddRule(RuleFor(L"Rule", std::wstring(kBrowser)));
  firewall_.AddRule(RuleFor(L"rule", std::wstring(kBrowser)));
  firewall_.AddRule(RuleFor(L"Rule ", std::wstring(kBrowser)));
  firewall_.AddRule(unreadable);
  firewall_.AddRule(RuleFor(L"Rule", L"C:\\other.exe"));
  manager_.DeleteRuleByName(L"Rule");
  EXPECT_EQ(Names(firewall_),
            (std::vector<std::wstring>{L"rule", L"Rule ", L"Rule", L"Rule"}));
  EXPECT_TRUE(firewall_.rules()[2].name_unreadable);
  EXPECT_EQ(firewall_.rules()[3].application_name, L"C:\\other.exe");
}

TEST_F(AdvancedFirewallManagerTest, ARuleIsRenamedToARandomGuidThenRemoved) {
  firewall_.AddRule(RuleFor(L"Rule", std::wstring(kBrowser)));
  manager_.DeleteAllRules();
  EXPECT_TRUE(firewall_.rules().empty());
  const std::vector<std::string>& calls = firewall_.calls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0], "get__NewEnum");
  EXPECT_EQ(calls[1], "get_ApplicationName");
  EXPECT_EQ(calls[2], "get_Name");
  const std::regex rename(
      "put_Name ([0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
      "[0-9a-f]{12})");
  std::smatch guid;
  ASSERT_TRUE(std::regex_match(calls[3], guid, rename)) << calls[3];
  EXPECT_EQ(calls[4], "Remove " + guid[1].str());
}

// Left under a random name, the rule would still let the browser in, but
// adding the rule again would not find it and would add a second one.
TEST_F(AdvancedFirewallManagerTest, AFailedRemovalPutsTheOldNameBack) {
  firewall_.AddRule(RuleFor(L"Rule", std::wstring(kBrowser)));
  firewall_.SetFailure("Remove", E_ACCESSDENIED);
  manager_.DeleteAllRules();
  EXPECT_EQ(Names(firewall_), std::vector<std::wstring>{L"Rule"});
  EXPECT_EQ(firewall_.calls().back(), "put_Name Rule");

  firewall_.SetFailure("Remove", S_OK);
  EXPECT_TRUE(manager_.AddUdpRule(L"Rule", L"", 5353));
  EXPECT_EQ(Names(firewall_), std::vector<std::wstring>{L"Rule"});
}

TEST_F(AdvancedFirewallManagerTest, AFailedRenameRemovesNothing) {
  firewall_.AddRule(RuleFor(L"Rule", std::wstring(kBrowser)));
  firewall_.AddRule(RuleFor(L"Rule", L"C:\\other.exe"));
  firewall_.SetFailure("put_Name", E_ACCESSDENIED);
  manager_.DeleteAllRules();
  EXPECT_EQ(Names(firewall_), (std::vector<std::wstring>{L"Rule", L"Rule"}));
}

TEST(AdvancedFirewallManagerInitTest, FailsWhenTheFirewallCannotBeReached) {
  int reached = 0;
  AdvancedFirewallManager manager([&]() -> std::unique_ptr<FirewallPolicy> {
    ++reached;
    return nullptr;
  });
  EXPECT_FALSE(manager.Init(L"Kestrav", kit::PathName(kBrowser)));
  EXPECT_FALSE(manager.Init(L"Kestrav", kit::PathName(kBrowser)));
  EXPECT_EQ(reached, 2);
}

}  // namespace
}  // namespace installer
