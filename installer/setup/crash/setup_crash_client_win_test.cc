#include "installer/setup/crash/setup_crash_client_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "install_modes/install_details.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "kit/path_lookup.h"
#include "kit/testing/scoped_test_registry_key_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/registry_key.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

kit::PathName Fixture(const wchar_t* name) {
  return kit::PathName(KESTRAV_BINARY_DIR L"/kit/win/version_fixtures")
      .Append(name);
}

void UseChannel(std::wstring_view channel, bool extended_stable = false) {
  auto details = install_modes::test_support::DetailsFor(0, channel);
  details->set_is_extended_stable_channel(extended_stable);
  install_modes::SetInstallDetails(std::move(details));
}

TEST(SetupCrashClientTest, ProductAndVersionComeFromTheFilesVersionResource) {
  UseChannel(L"beta");
  SetupCrashClient client;
  const struct {
    const wchar_t* file;
    const wchar_t* version;
    const wchar_t* special_build;
  } cases[] = {
      {L"with_version.dll", L"1.2.3.4-test", L"nightly build"},
      {L"no_version.dll", L"0.0.0.0-devel", L""},
      {L"missing.dll", L"0.0.0.0-devel", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const kit::CrashProductInfo info =
        client.GetProductNameAndVersion(Fixture(c.file));
    EXPECT_EQ(info.product_name, L"Kestrav");
    EXPECT_EQ(info.version, c.version);
    EXPECT_EQ(info.special_build, c.special_build);
    EXPECT_EQ(info.channel_name, L"beta");
  }
}

TEST(SetupCrashClientTest, ExtendedStableIsReportedAsItsOwnChannel) {
  UseChannel(L"", /*extended_stable=*/true);
  EXPECT_EQ(SetupCrashClient()
                .GetProductNameAndVersion(Fixture(L"no_version.dll"))
                .channel_name,
            L"extended");
}

TEST(SetupCrashClientTest, LargerDumpsOnEveryChannelButStable) {
  const struct {
    const wchar_t* channel;
    bool larger;
  } cases[] = {
      {L"", false}, {L"beta", true}, {L"dev", true}, {L"nightly", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "channel \"" << c.channel << "\"");
    UseChannel(c.channel);
    EXPECT_EQ(SetupCrashClient().GetShouldDumpLargerDumps(), c.larger);
  }
}

TEST(SetupCrashClientTest, DumpsGoWhereTheCrashDumpKeyPoints) {
  kit::test_support::ScratchDir scratch;
  kit::ScopedPathOverride dumps(kit::GetPathLookup(), PATH_CRASH_DUMPS,
                                scratch.path());
  kit::PathName dir;
  EXPECT_TRUE(SetupCrashClient().GetCrashDumpLocation(&dir));
  EXPECT_EQ(dir, scratch.path());
}

TEST(SetupCrashClientTest, UnattendedWheneverTheHeadlessVariableExists) {
  SetupCrashClient client;
  ASSERT_TRUE(::SetEnvironmentVariableW(L"TRESK_HEADLESS", nullptr));
  EXPECT_FALSE(client.IsRunningUnattended());
  ASSERT_TRUE(::SetEnvironmentVariableW(L"TRESK_HEADLESS", L""));
  EXPECT_TRUE(client.IsRunningUnattended());
  ASSERT_TRUE(::SetEnvironmentVariableW(L"TRESK_HEADLESS", L"0"));
  EXPECT_TRUE(client.IsRunningUnattended());
  ::SetEnvironmentVariableW(L"TRESK_HEADLESS", nullptr);
}

TEST(SetupCrashClientTest, NoConsentOfItsOwn) {
  EXPECT_FALSE(SetupCrashClient().GetCollectStatsConsent());
}

struct PolicyCase {
  const char* name;
  std::optional<DWORD> machine;
  std::optional<DWORD> user;
  bool user_value_is_text;
  bool has_policy;
  bool enabled;
};

TEST(SetupCrashClientTest, ThePolicyOfTheMachineComesBeforeTheUsers) {
  const PolicyCase cases[] = {
      {"none", std::nullopt, std::nullopt, false, false, false},
      {"machine off", 0u, std::nullopt, false, true, false},
      {"machine on", 2u, std::nullopt, false, true, true},
      {"user on", std::nullopt, 1u, false, true, true},
      {"machine off over user on", 0u, 1u, false, true, false},
      {"user value not a number", std::nullopt, 1u, true, false, false},
  };
  for (const PolicyCase& c : cases) {
    SCOPED_TRACE(c.name);
    kit::test_support::ScopedTestRegistryKey policy(L"setup_crash_policy");
    if (c.machine) {
      kit::RegistryKey key;
      ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, policy.path(), KEY_SET_VALUE),
                ERROR_SUCCESS);
      ASSERT_EQ(key.WriteDwordValue(L"MetricsReportingEnabled", *c.machine),
                ERROR_SUCCESS);
    }
    if (c.user) {
      kit::RegistryKey key;
      ASSERT_EQ(key.Create(HKEY_CURRENT_USER, policy.path(), KEY_SET_VALUE),
                ERROR_SUCCESS);
      ASSERT_EQ(c.user_value_is_text
                    ? key.WriteValue(L"MetricsReportingEnabled", L"1")
                    : key.WriteDwordValue(L"MetricsReportingEnabled", *c.user),
                ERROR_SUCCESS);
    }
    bool enabled = !c.enabled;
    EXPECT_EQ(
        SetupCrashClient(policy.path()).ReportingIsEnforcedByPolicy(&enabled),
        c.has_policy);
    if (c.has_policy) {
      EXPECT_EQ(enabled, c.enabled);
    }
  }
}

}  // namespace
}  // namespace installer
