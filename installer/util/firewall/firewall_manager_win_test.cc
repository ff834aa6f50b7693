#include "installer/util/firewall/firewall_manager_win.h"

#include <gtest/gtest.h>
#include <netfw.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/firewall/testing/fake_firewall_policy_win.h"
#include "kit/com/com_init_scope_win.h"

namespace installer {
namespace {

using test_support::FakeFirewall;

constexpr wchar_t kBrowserImage[] =
    L"C:\\Program Files\\Nimbrook\\Kestrav\\Application\\kestrav.exe";
constexpr wchar_t kRuleName[] = L"Kestrav (mDNS-In)";

FakeFirewall::Rule BrowserRuleFor(const wchar_t* name,
                                  std::optional<std::wstring> program) {
  FakeFirewall::Rule rule;
  rule.name = name;
  rule.application_name = std::move(program);
  return rule;
}

// The rules as "name | program" lines.
std::vector<std::wstring> Lines(const FakeFirewall& firewall) {
  std::vector<std::wstring> lines;
  for (const FakeFirewall::Rule& rule : firewall.rules()) {
    lines.push_back(rule.name + L" | " +
                    rule.application_name.value_or(L"(none)"));
  }
  return lines;
}

// A stable install's manager over a model firewall. The texts come from the
// process's language, whose choice reads the updater's keys.
class FirewallManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    manager_ = FirewallManager::Create(kit::PathName(kBrowserImage), [this] {
      return firewall_.CreatePolicy();
    });
    ASSERT_TRUE(manager_);
  }
  void TearDown() override { install_modes::SetInstallDetails(nullptr); }

  install_modes::test_support::UpdaterKeysLock lock_;
  FakeFirewall firewall_;
  std::unique_ptr<FirewallManager> manager_;
};

TEST_F(FirewallManagerTest, TheMdnsRuleLetsUdp5353InToTheBrowser) {
  EXPECT_TRUE(manager_->AddMdnsRule());
  const std::vector<FakeFirewall::Rule> rules = firewall_.rules();
  ASSERT_EQ(rules.size(), 1u);
  const FakeFirewall::Rule& rule = rules[0];
  EXPECT_EQ(rule.name, kRuleName);
  EXPECT_EQ(rule.description,
            L"Inbound rule for Kestrav to allow mDNS traffic.");
  EXPECT_EQ(rule.application_name, kBrowserImage);
  EXPECT_EQ(rule.protocol, NET_FW_IP_PROTOCOL_UDP);
  EXPECT_EQ(rule.direction, NET_FW_RULE_DIR_IN);
  EXPECT_EQ(rule.enabled, VARIANT_TRUE);
  EXPECT_EQ(rule.local_ports, L"5353");
  EXPECT_EQ(rule.grouping, L"Kestrav");
  EXPECT_EQ(rule.profiles, NET_FW_PROFILE2_ALL);
  EXPECT_EQ(rule.action, NET_FW_ACTION_ALLOW);
}

TEST_F(FirewallManagerTest, AddingTwiceLeavesOneRule) {
  EXPECT_TRUE(manager_->AddMdnsRule());
  EXPECT_TRUE(manager_->AddMdnsRule());
  EXPECT_EQ(Lines(firewall_),
            std::vector<std::wstring>{std::wstring(kRuleName) + L" | " +
                                      kBrowserImage});
}

TEST_F(FirewallManagerTest, AnotherProgramsRuleOfTheSameNameIsLeftAlone) {
  firewall_.AddRule(BrowserRuleFor(kRuleName, L"C:\\Other\\other.exe"));
  EXPECT_TRUE(manager_->AddMdnsRule());
  EXPECT_EQ(Lines(firewall_),
            (std::vector<std::wstring>{
                std::wstring(kRuleName) + L" | C:\\Other\\other.exe",
                std::wstring(kRuleName) + L" | " + kBrowserImage}));
  manager_->RemoveRules();
  EXPECT_EQ(Lines(firewall_),
            std::vector<std::wstring>{std::wstring(kRuleName) +
                                      L" | C:\\Other\\other.exe"});
}

TEST_F(FirewallManagerTest, ARuleForThePathInOtherCaseIsTheBrowsers) {
  const std::wstring other_case =
      L"c:\\program files\\NIMBROOK\\kestrav\\application\\KESTRAV.exe";
  firewall_.AddRule(BrowserRuleFor(kRuleName, other_case));
  firewall_.set_current_profile_types(NET_FW_PROFILE2_PUBLIC);
  firewall_.set_firewall_enabled(NET_FW_PROFILE2_PUBLIC, true);
  EXPECT_TRUE(manager_->CanUseLocalPorts());
  EXPECT_TRUE(manager_->AddMdnsRule());
  EXPECT_EQ(Lines(firewall_),
            std::vector<std::wstring>{std::wstring(kRuleName) + L" | " +
                                      kBrowserImage});
}

TEST_F(FirewallManagerTest, LocalPortsAreUsableWhenTheFirewallIsOffOrHasARule) {
  const struct {
    const char* what;
    LONG current;
    LONG on;
    std::optional<std::wstring> rule_program;
    bool expected;
  } cases[] = {
      {"on only in the domain profile, public current", NET_FW_PROFILE2_PUBLIC,
       NET_FW_PROFILE2_DOMAIN, std::nullopt, true},
      {"on without a rule", NET_FW_PROFILE2_PUBLIC, NET_FW_PROFILE2_PUBLIC,
       std::nullopt, false},
      {"on with the browser's rule", NET_FW_PROFILE2_PUBLIC,
       NET_FW_PROFILE2_PUBLIC, kBrowserImage, true},
      {"on in one of two current profiles",
       NET_FW_PROFILE2_PUBLIC | NET_FW_PROFILE2_PRIVATE,
       NET_FW_PROFILE2_PRIVATE, std::nullopt, false},
      {"on with another program's rule", NET_FW_PROFILE2_PRIVATE,
       NET_FW_PROFILE2_PRIVATE, L"C:\\other.exe", false},
      {"no current profile", 0, NET_FW_PROFILE2_ALL, std::nullopt, true},
  };
  for (const auto& c : cases) {
    FakeFirewall firewall;
    firewall.set_current_profile_types(c.current);
    for (const LONG profile : {NET_FW_PROFILE2_PUBLIC, NET_FW_PROFILE2_PRIVATE,
                               NET_FW_PROFILE2_DOMAIN}) {
      firewall.set_firewall_enabled(profile, (c.on & profile) != 0);
    }
    // A rule of that name for every program counts for none.
    firewall.AddRule(BrowserRuleFor(kRuleName, std::nullopt));
    if (c.rule_program)
      firewall.AddRule(BrowserRuleFor(L"Any", c.rule_program));
    const std::unique_ptr<FirewallManager> manager = FirewallManager::Create(
        kit::PathName(kBrowserImage), [&] { return firewall.CreatePolicy(); });
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->CanUseLocalPorts(), c.expected) << c.what;
  }
}

TEST_F(FirewallManagerTest, RemoveRulesRemovesTheBrowsersRulesOfEveryName) {
  firewall_.AddRule(BrowserRuleFor(kRuleName, std::wstring(kBrowserImage)));
  firewall_.AddRule(
      BrowserRuleFor(L"An older name", std::wstring(kBrowserImage)));
  firewall_.AddRule(BrowserRuleFor(L"Other", L"C:\\Other\\other.exe"));
  firewall_.AddRule(BrowserRuleFor(kRuleName, std::nullopt));
  manager_->RemoveRules();
  EXPECT_EQ(Lines(firewall_), (std::vector<std::wstring>{
                                  L"Other | C:\\Other\\other.exe",
                                  std::wstring(kRuleName) + L" | (none)"}));
}

TEST_F(FirewallManagerTest, AFailedRemovalKeepsTheRuleFindableByName) {
  EXPECT_TRUE(manager_->AddMdnsRule());
  firewall_.SetFailure("Remove", E_ACCESSDENIED);
  manager_->RemoveRules();
  EXPECT_EQ(Lines(firewall_),
            std::vector<std::wstring>{std::wstring(kRuleName) + L" | " +
                                      kBrowserImage});
  firewall_.SetFailure("Remove", S_OK);
  EXPECT_TRUE(manager_->AddMdnsRule());
  EXPECT_EQ(Lines(firewall_),
            std::vector<std::wstring>{std::wstring(kRuleName) + L" | " +
                                      kBrowserImage});
}

TEST_F(FirewallManagerTest, NoManagerWithoutAFirewall) {
  EXPECT_FALSE(FirewallManager::Create(kit::PathName(kBrowserImage), [] {
    return std::unique_ptr<FirewallPolicy>();
  }));
}

// Wine makes the firewall's objects but answers no profile call, so the
// firewall counts as off.
TEST_F(FirewallManagerTest, TheSystemFirewallIsReachedUnderWine) {
  kit::ComInitScope com(kit::ComInitScope::Apartment::kSingleThreaded);
  ASSERT_TRUE(com.Succeeded());
  const std::unique_ptr<FirewallManager> manager =
      FirewallManager::Create(kit::PathName(kBrowserImage));
  ASSERT_TRUE(manager);
  EXPECT_TRUE(manager->CanUseLocalPorts());
}

}  // namespace
}  // namespace installer
