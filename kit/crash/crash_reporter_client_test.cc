#include "kit/crash/crash_reporter_client.h"

#include <gtest/gtest.h>

#include <string>

namespace kit {
namespace {

class ScriptedClient : public CrashReporterClient {
 public:
  std::string url;
  bool in_sample = true;
  bool has_policy = false;
  bool policy_enables = false;
  bool consent = false;

  std::string GetUploadUrl() override { return url; }
  bool GetCollectStatsInSample() override { return in_sample; }
  bool ReportingIsEnforcedByPolicy(bool* enabled) override {
    *enabled = policy_enables;
    return has_policy;
  }
  bool GetCollectStatsConsent() override { return consent; }
};

TEST(CrashReporterClientTest, TheDefaultsOfferNothingAndSendNothing) {
  CrashReporterClient client;
  PathName dir(L"untouched");
  EXPECT_FALSE(client.GetCrashDumpLocation(&dir));
  EXPECT_FALSE(client.GetCrashMetricsLocation(&dir));
  EXPECT_EQ(dir, PathName(L"untouched"));
  EXPECT_FALSE(client.GetShouldDumpLargerDumps());
  EXPECT_FALSE(client.IsRunningUnattended());
  EXPECT_FALSE(client.GetCollectStatsConsent());
  EXPECT_TRUE(client.GetCollectStatsInSample());
  bool enabled = true;
  EXPECT_FALSE(client.ReportingIsEnforcedByPolicy(&enabled));
  // The build's configured address: empty unless one was given.
  EXPECT_EQ(client.GetUploadUrl(), KESTRAV_CRASH_UPLOAD_URL);
  EXPECT_EQ(client.GetProductNameAndVersion(PathName(L"x.exe")).version, L"");
}

TEST(CrashReporterClientTest, TheInstalledClientIsTheOneAsked) {
  ScriptedClient client;
  EXPECT_NE(&GetCrashReporterClient(), &client);
  SetCrashReporterClient(&client);
  EXPECT_EQ(&GetCrashReporterClient(), &client);
  SetCrashReporterClient(nullptr);
}

struct UploadCase {
  const char* name;
  std::string url;
  bool in_sample;
  bool has_policy;
  bool policy_enables;
  bool consent;
  bool uploads;
};

TEST(CrashReporterClientTest, APolicyDecidesElseConsentButOnlyInTheSample) {
  const std::string url = "https://collect.example/";
  const UploadCase cases[] = {
      {"consent", url, true, false, false, true, true},
      {"no consent", url, true, false, false, false, false},
      {"policy enables without consent", url, true, true, true, false, true},
      {"policy forbids despite consent", url, true, true, false, true, false},
      {"out of the sample", url, false, true, true, true, false},
      {"nowhere to send", "", true, true, true, true, false},
  };
  for (const UploadCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedClient client;
    client.url = c.url;
    client.in_sample = c.in_sample;
    client.has_policy = c.has_policy;
    client.policy_enables = c.policy_enables;
    client.consent = c.consent;
    EXPECT_EQ(ShouldUploadCrashReports(client), c.uploads);
  }
}

}  // namespace
}  // namespace kit
