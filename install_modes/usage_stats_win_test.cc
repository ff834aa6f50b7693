#include "install_modes/usage_stats_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "install_modes/install_details.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"

namespace install_modes {
namespace {

using test_support::DeleteTree;
using test_support::UpdaterKeysLock;
using test_support::WriteDword;
using test_support::WriteString;

constexpr wchar_t kPolicyKey[] = L"SOFTWARE\\Policies\\nimbrook\\Kestrav";
constexpr wchar_t kPolicyValue[] = L"MetricsReportingEnabled";

// Uses the updater keys of the beta mode, the policy key and the beta product
// key; starts and ends with none of them.
class UsageStatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveKeys();
    UseDetails(/*system_level=*/false);
  }
  void TearDown() override {
    RemoveKeys();
    SetInstallDetails(nullptr);
  }

  static void RemoveKeys() {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      DeleteTree(root, GetClientStateKeyPathFor(Mode().app_guid));
      DeleteTree(root, GetClientStateMediumKeyPathFor(Mode().app_guid));
      DeleteTree(root, kPolicyKey);
    }
    DeleteTree(HKEY_CURRENT_USER, ProductKey());
  }

  static const InstallMode& Mode() { return kInstallModes[kBetaIndex]; }
  static std::wstring ProductKey() {
    return L"Software\\nimbrook\\Kestrav-Beta";
  }
  static std::wstring State() {
    return GetClientStateKeyPathFor(Mode().app_guid);
  }
  static std::wstring Medium() {
    return GetClientStateMediumKeyPathFor(Mode().app_guid);
  }

  static void UseDetails(bool system_level) {
    test_support::UseInstallDetails(kBetaIndex, L"beta", system_level);
  }

  UpdaterKeysLock lock_;
};

TEST_F(UsageStatsTest, UserLevelReadsItsClientState) {
  EXPECT_FALSE(GetCollectStatsConsent());
  ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, KEY_WOW64_32KEY, State(),
                         L"usagestats", 1));
  EXPECT_TRUE(GetCollectStatsConsent());
  ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, KEY_WOW64_32KEY, State(),
                         L"usagestats", 2));
  EXPECT_FALSE(GetCollectStatsConsent());
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, KEY_WOW64_32KEY, State(),
                          L"usagestats", L"1"));
  EXPECT_FALSE(GetCollectStatsConsent());
  // The machine's values do not count for a user-level install.
  ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, State(),
                         L"usagestats", 1));
  ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, Medium(),
                         L"usagestats", 1));
  EXPECT_FALSE(GetCollectStatsConsent());
}

TEST_F(UsageStatsTest, SystemLevelPrefersClientStateMedium) {
  UseDetails(/*system_level=*/true);
  ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, State(),
                         L"usagestats", 1));
  EXPECT_TRUE(GetCollectStatsConsent());
  ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, Medium(),
                         L"usagestats", 0));
  EXPECT_FALSE(GetCollectStatsConsent());
  ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, Medium(),
                         L"usagestats", 1));
  ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, State(),
                         L"usagestats", 0));
  EXPECT_TRUE(GetCollectStatsConsent());
  // Only the 32-bit view holds the updater's values.
  DeleteTree(HKEY_LOCAL_MACHINE, Medium());
  DeleteTree(HKEY_LOCAL_MACHINE, State());
  ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, State(),
                         L"usagestats", 1));
  EXPECT_FALSE(GetCollectStatsConsent());
}

TEST_F(UsageStatsTest, MachinePolicyWinsOverUserPolicyAndConsent) {
  bool enabled = true;
  EXPECT_FALSE(ReportingIsEnforcedByPolicy(&enabled));
  EXPECT_TRUE(enabled);

  ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, KEY_WOW64_32KEY, State(),
                         L"usagestats", 1));
  ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, 0, kPolicyKey, kPolicyValue, 1));
  ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, kPolicyKey,
                         kPolicyValue, 0));
  EXPECT_TRUE(ReportingIsEnforcedByPolicy(&enabled));
  EXPECT_FALSE(enabled);
  EXPECT_FALSE(GetCollectStatsConsent());

  DeleteTree(HKEY_LOCAL_MACHINE, kPolicyKey);
  enabled = false;
  EXPECT_TRUE(ReportingIsEnforcedByPolicy(&enabled));
  EXPECT_TRUE(enabled);
  ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, KEY_WOW64_32KEY, State(),
                         L"usagestats", 0));
  EXPECT_TRUE(GetCollectStatsConsent());
}

TEST_F(UsageStatsTest, InSampleUnlessAnotherNumber) {
  EXPECT_TRUE(GetCollectStatsInSample());
  ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, KEY_WOW64_32KEY, ProductKey(),
                         L"UsageStatsInSample", 1));
  EXPECT_TRUE(GetCollectStatsInSample());
  ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, KEY_WOW64_32KEY, ProductKey(),
                         L"UsageStatsInSample", 0));
  EXPECT_FALSE(GetCollectStatsInSample());
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, KEY_WOW64_32KEY, ProductKey(),
                          L"UsageStatsInSample", L"0"));
  EXPECT_TRUE(GetCollectStatsInSample());
}

}  // namespace
}  // namespace install_modes
