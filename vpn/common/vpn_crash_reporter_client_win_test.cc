#include "vpn/common/vpn_crash_reporter_client_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/testing/install_details_for_test.h"
#include "vpn/common/vpn_service_identity.h"

namespace vpn {
namespace {

// The stable mode's record with the channel text `channel`.
void UseChannel(std::wstring_view channel, bool extended_stable = false) {
  auto details = install_modes::test_support::DetailsFor(0, channel);
  details->set_is_extended_stable_channel(extended_stable);
  install_modes::SetInstallDetails(std::move(details));
}

VpnCrashClientNames NamesWithProfile(const kit::PathName& profile) {
  return {.product_name = [] { return std::wstring(L"Product"); },
          .process_type = "test-type",
          .profile_dir = [profile] { return profile; }};
}

kit::PathName VersionFixture(const wchar_t* name) {
  return kit::PathName(KESTRAV_BINARY_DIR L"/kit/win/version_fixtures")
      .Append(name);
}

// Sets "PROGRAMDATA" for the scope (unset for nothing) and puts the
// previous value back.
class ScopedProgramData {
 public:
  explicit ScopedProgramData(const wchar_t* value) {
    wchar_t previous[MAX_PATH];
    const DWORD length =
        ::GetEnvironmentVariableW(L"PROGRAMDATA", previous, MAX_PATH);
    if (length > 0 && length < MAX_PATH) previous_ = previous;
    ::SetEnvironmentVariableW(L"PROGRAMDATA", value);
  }
  ScopedProgramData(const ScopedProgramData&) = delete;
  ScopedProgramData& operator=(const ScopedProgramData&) = delete;
  ~ScopedProgramData() {
    ::SetEnvironmentVariableW(L"PROGRAMDATA",
                              previous_ ? previous_->c_str() : nullptr);
  }

 private:
  std::optional<std::wstring> previous_;
};

TEST(VpnCrashReporterClientTest, AnswersByChannelAndVersionResource) {
  const struct {
    const wchar_t* channel;
    bool extended_stable;
    const wchar_t* file;
    const wchar_t* channel_name;
    const wchar_t* version;
    const wchar_t* special_build;
    bool larger_dumps;
  } cases[] = {
      {L"", false, L"with_version.dll", L"", L"1.2.3.4-test", L"nightly build",
       false},
      {L"", true, L"no_version.dll", L"extended", L"0.0.0.0-devel", L"", false},
      {L"beta", false, L"missing.dll", L"beta", L"0.0.0.0-devel", L"", true},
      {L"dev", false, L"with_version.dll", L"dev", L"1.2.3.4-test",
       L"nightly build", true},
      {L"nightly", false, L"no_version.dll", L"nightly", L"0.0.0.0-devel", L"",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "channel \"" << c.channel << "\" " << c.file);
    UseChannel(c.channel, c.extended_stable);
    VpnCrashReporterClient client(NamesWithProfile(kit::PathName(L"C:\\p")));
    const kit::CrashProductInfo info =
        client.GetProductNameAndVersion(VersionFixture(c.file));
    EXPECT_EQ(info.product_name, L"Product");
    EXPECT_EQ(info.version, c.version);
    EXPECT_EQ(info.special_build, c.special_build);
    EXPECT_EQ(info.channel_name, c.channel_name);
    EXPECT_EQ(client.GetShouldDumpLargerDumps(), c.larger_dumps);
  }
}

TEST(VpnCrashReporterClientTest, OffersLocationsOnlyWithAProfileDirectory) {
  UseChannel(L"");
  const struct {
    const wchar_t* profile;
    bool offered;
    const wchar_t* dumps;
  } cases[] = {
      {L"C:\\ProgramData\\nimbrook\\Svc", true,
       L"C:\\ProgramData\\nimbrook\\Svc\\Crashpad"},
      {L"", false, L"unchanged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "profile \"" << c.profile << "\"");
    VpnCrashReporterClient client(NamesWithProfile(kit::PathName(c.profile)));
    kit::PathName dumps(L"unchanged");
    kit::PathName metrics(L"unchanged");
    EXPECT_EQ(client.GetCrashDumpLocation(&dumps), c.offered);
    EXPECT_EQ(client.GetCrashMetricsLocation(&metrics), c.offered);
    EXPECT_EQ(dumps.value(), c.dumps);
    EXPECT_EQ(metrics.value(), c.offered ? c.profile : L"unchanged");
  }
}

TEST(VpnCrashReporterClientTest, TheProfileDirectoryLiesUnderProgramData) {
  UseChannel(L"beta");
  {
    ScopedProgramData program_data(L"D:\\Data");
    EXPECT_EQ(GetVpnProfileDirFor(L"Svc").value(), L"D:\\Data\\nimbrook\\Svc");
    EXPECT_EQ(GetVpnServiceProfileDir().value(),
              L"D:\\Data\\nimbrook\\" + GetWireguardServiceName());
    EXPECT_EQ(GetWireguardServiceName(), L"OrvaneBetaVpnWireguardService");
  }
  for (const wchar_t* unset : {static_cast<const wchar_t*>(nullptr), L""}) {
    ScopedProgramData program_data(unset);
    EXPECT_TRUE(GetVpnServiceProfileDir().empty());
    VpnCrashReporterClient client({.product_name = &GetWireguardServiceName,
                                   .process_type = "tunnel-keep",
                                   .profile_dir = &GetVpnServiceProfileDir});
    kit::PathName dir;
    EXPECT_FALSE(client.GetCrashDumpLocation(&dir));
    EXPECT_FALSE(client.GetCrashMetricsLocation(&dir));
  }
}

TEST(VpnCrashReporterClientTest, AsksForItsDumpsToBeProtectedUnderProgramData) {
  UseChannel(L"");
  VpnCrashReporterClient client(NamesWithProfile(kit::PathName(L"C:\\P")));
  {
    ScopedProgramData program_data(L"D:\\Data");
    kit::PathName root;
    EXPECT_TRUE(client.GetProtectedDumpRoot(&root));
    EXPECT_EQ(root.value(), L"D:\\Data");
  }
  ScopedProgramData unset(nullptr);
  kit::PathName root(L"unchanged");
  EXPECT_FALSE(client.GetProtectedDumpRoot(&root));
  EXPECT_EQ(root.value(), L"unchanged");
}

// The set-up is once per process, and each test runs in a process of its
// own: the handler's set-up comes first here.
TEST(VpnCrashSetUpTest,
     TheHandlerMakesTheClientAndInstallsNothingAndOnceIsAll) {
  int starts = 0;
  const CrashReportingStarter start = [&](const kit::CrashReportingOptions&) {
    ++starts;
    return true;
  };
  kit::CrashReporterClient& defaults = kit::GetCrashReporterClient();
  SetUpCrashReporting("crashpad-handler", NamesWithProfile(kit::PathName()),
                      start);
  EXPECT_EQ(&kit::GetCrashReporterClient(), &defaults);
  EXPECT_EQ(install_modes::GetInstallDetails(), nullptr);

  SetUpCrashReporting("service", NamesWithProfile(kit::PathName()), start);
  EXPECT_EQ(&kit::GetCrashReporterClient(), &defaults);
  EXPECT_EQ(starts, 0);
}

TEST(VpnCrashSetUpTest, AnyOtherTypeInstallsTheClientAndStartsItsOwnHandler) {
  std::vector<kit::CrashReportingOptions> starts;
  SetUpCrashReporting("", NamesWithProfile(kit::PathName(L"C:\\profile")),
                      [&](const kit::CrashReportingOptions& options) {
                        starts.push_back(options);
                        return true;
                      });
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].process_type, "test-type");
  EXPECT_EQ(starts[0].user_data_dir.value(), L"C:\\profile");
  EXPECT_TRUE(starts[0].handler_path.empty());
  EXPECT_TRUE(starts[0].attachments.empty());
  EXPECT_NE(install_modes::GetInstallDetails(), nullptr);
  kit::CrashReporterClient& client = kit::GetCrashReporterClient();
  ASSERT_NE(dynamic_cast<VpnCrashReporterClient*>(&client), nullptr);
  EXPECT_EQ(client.GetProductNameAndVersion(VersionFixture(L"no_version.dll"))
                .product_name,
            L"Product");
}

}  // namespace
}  // namespace vpn
