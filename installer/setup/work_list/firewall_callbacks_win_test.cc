#include "installer/setup/work_list/firewall_callbacks_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/firewall/firewall_policy_win.h"
#include "installer/util/firewall/testing/fake_firewall_policy_win.h"
#include "kit/logging.h"
#include "kit/path_name.h"
#include "kit/testing/scoped_log_capture.h"

namespace installer {
namespace {

using test_support::FakeFirewall;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr wchar_t kBrowser[] = L"C:\\Target\\kestrav.exe";

// The product's texts come from the process's language, whose choice reads
// the updater's keys.
class FirewallCallbacksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
  }
  void TearDown() override { install_modes::SetInstallDetails(nullptr); }

  AdvancedFirewallManager::PolicyFactory Model() {
    return [this] { return firewall_.CreatePolicy(); };
  }
  static AdvancedFirewallManager::PolicyFactory Unreachable() {
    return [] { return std::unique_ptr<FirewallPolicy>(); };
  }

  install_modes::test_support::UpdaterKeysLock lock_;
  kit::test_support::ScopedLogCapture log_{kit::LOG_ERROR};
  FakeFirewall firewall_;
};

TEST_F(FirewallCallbacksTest, AddsTheRuleAndRemovesItOnRollback) {
  EXPECT_TRUE(AddFirewallRulesCallback(kit::PathName(kBrowser), Model()));
  ASSERT_EQ(firewall_.rules().size(), 1u);
  EXPECT_EQ(firewall_.rules()[0].application_name, kBrowser);
  RemoveFirewallRulesCallback(kit::PathName(kBrowser), Model());
  EXPECT_THAT(firewall_.rules(), IsEmpty());
  EXPECT_THAT(log_.lines(), IsEmpty());
}

TEST_F(FirewallCallbacksTest, AFirewallOutOfReachNeverFailsTheInstall) {
  EXPECT_TRUE(AddFirewallRulesCallback(kit::PathName(kBrowser), Unreachable()));
  RemoveFirewallRulesCallback(kit::PathName(kBrowser), Unreachable());
  EXPECT_THAT(
      log_.lines(),
      ElementsAre("Failed creating a FirewallManager. Continuing with install.",
                  "Failed creating a FirewallManager. Continuing rollback."));
}

TEST_F(FirewallCallbacksTest, ARuleThatCannotBeAddedIsLoggedAndSucceeds) {
  firewall_.SetFailure("Add", E_ACCESSDENIED);
  EXPECT_TRUE(AddFirewallRulesCallback(kit::PathName(kBrowser), Model()));
  EXPECT_THAT(firewall_.rules(), IsEmpty());
  EXPECT_THAT(log_.lines(),
              ElementsAre("Failed creating a firewall rules. Continuing with "
                          "install."));
}

}  // namespace
}  // namespace installer
