#include "install_modes/install_details.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "install_modes/install_util.h"
#include "install_modes/testing/install_details_for_test.h"

namespace install_modes {
namespace {

// Restores "no record" after each test so tests do not see each other's
// details.
class InstallDetailsTest : public ::testing::Test {
 protected:
  void TearDown() override { SetInstallDetails(nullptr); }
};

using test_support::DetailsFor;

TEST_F(InstallDetailsTest, NewRecordIsEmpty) {
  InstallDetails details;
  const InstallDetailsPayload& payload = details.payload();
  EXPECT_EQ(payload.size, sizeof(InstallDetailsPayload));
  EXPECT_STREQ(payload.product_version, KESTRAV_PRODUCT_VERSION);
  EXPECT_EQ(payload.mode, nullptr);
  EXPECT_STREQ(payload.channel, L"");
  EXPECT_EQ(payload.channel_length, 0u);
  EXPECT_EQ(payload.channel_origin, ChannelOrigin::INSTALL_MODE);
  EXPECT_EQ(payload.channel_override, nullptr);
  EXPECT_FALSE(details.channel_override().has_value());
  EXPECT_STREQ(payload.update_ap, L"");
  EXPECT_STREQ(payload.update_cohort_name, L"");
  EXPECT_FALSE(payload.system_level);
  EXPECT_FALSE(payload.is_extended_stable_channel);
}

TEST_F(InstallDetailsTest, PayloadPointsAtTheRecordsOwnText) {
  InstallDetails details;
  details.set_channel(L"beta");
  details.set_update_ap(L"x64-stable");
  details.set_update_cohort_name(L"Cohort 1");
  details.set_channel_override(L"Beta");
  const InstallDetailsPayload& payload = details.payload();
  EXPECT_STREQ(payload.channel, L"beta");
  EXPECT_EQ(payload.channel_length, 4u);
  EXPECT_STREQ(payload.update_ap, L"x64-stable");
  EXPECT_STREQ(payload.update_cohort_name, L"Cohort 1");
  EXPECT_STREQ(payload.channel_override, L"Beta");
  EXPECT_EQ(payload.channel, details.channel().data());
  details.clear_channel_override();
  EXPECT_EQ(details.payload().channel_override, nullptr);
}

TEST_F(InstallDetailsTest, EmptyOverrideIsPresent) {
  InstallDetails details;
  details.set_channel_override(L"");
  ASSERT_TRUE(details.channel_override().has_value());
  EXPECT_TRUE(details.channel_override()->empty());
  EXPECT_NE(details.payload().channel_override, nullptr);
}

TEST_F(InstallDetailsTest, KeyPathsOfTheMode) {
  EXPECT_EQ(GetClientsKeyPathFor(L"{G}"),
            L"Software\\OrvaneSoftware\\Update\\Clients\\{G}");
  EXPECT_EQ(GetClientStateKeyPathFor(L"{G}"),
            L"Software\\OrvaneSoftware\\Update\\ClientState\\{G}");
  EXPECT_EQ(GetClientStateMediumKeyPathFor(L"{G}"),
            L"Software\\OrvaneSoftware\\Update\\ClientStateMedium\\{G}");
  auto details = DetailsFor(kDevIndex, L"dev");
  EXPECT_EQ(details->GetClientStateKeyPath(),
            L"Software\\OrvaneSoftware\\Update\\ClientState\\"
            L"{CCF8A632-1CDF-4209-903A-452F5EAE355A}");
  EXPECT_EQ(details->GetClientStateMediumKeyPath(),
            L"Software\\OrvaneSoftware\\Update\\ClientStateMedium\\"
            L"{CCF8A632-1CDF-4209-903A-452F5EAE355A}");
}

TEST_F(InstallDetailsTest, AppendProductSubdirectory) {
  std::wstring path = L"Software\\";
  AppendProductSubdirectory(kInstallModes[kNightlyIndex], true, &path);
  EXPECT_EQ(path, L"Software\\nimbrook\\Kestrav-Nightly");
  path = L"SOFTWARE\\Policies\\";
  AppendProductSubdirectory(kInstallModes[kBetaIndex], false, &path);
  EXPECT_EQ(path, L"SOFTWARE\\Policies\\nimbrook\\Kestrav");
}

TEST_F(InstallDetailsTest, AccessorsFollowTheProcessWideRecord) {
  EXPECT_EQ(GetInstallDetails(), nullptr);
  SetInstallDetails(DetailsFor(kNightlyIndex, L"nightly"));
  EXPECT_EQ(GetChannel(), Channel::CANARY);
  EXPECT_EQ(GetChannelName(false), L"nightly");
  EXPECT_EQ(GetChannelName(true), L"nightly");
  EXPECT_STREQ(GetBaseAppId(), L"KestravNightly");
  EXPECT_EQ(GetBaseAppName(), L"Kestrav Nightly");

  // Replacing the record is seen by the next call: nothing is cached.
  SetInstallDetails(DetailsFor(kBetaIndex, L"beta"));
  EXPECT_EQ(GetChannel(), Channel::BETA);
  EXPECT_STREQ(GetBaseAppId(), L"KestravBeta");
  EXPECT_EQ(GetBaseAppName(), L"Kestrav Beta");
}

TEST_F(InstallDetailsTest, ExtendedStableShowsOnlyWhenAskedFor) {
  auto details = DetailsFor(kStableIndex, L"");
  details->set_is_extended_stable_channel(true);
  SetInstallDetails(std::move(details));
  EXPECT_EQ(GetChannel(), Channel::STABLE);
  EXPECT_EQ(GetChannelName(true), L"extended");
  EXPECT_EQ(GetChannelName(false), L"");
}

TEST_F(InstallDetailsTest, ReplacingDestroysThePreviousRecord) {
  bool destroyed = false;
  class Watched : public InstallDetails {
   public:
    explicit Watched(bool* destroyed) : destroyed_(destroyed) {}
    ~Watched() override { *destroyed_ = true; }

   private:
    bool* destroyed_;
  };
  SetInstallDetails(std::make_unique<Watched>(&destroyed));
  EXPECT_FALSE(destroyed);
  SetInstallDetails(DetailsFor(kStableIndex, L""));
  EXPECT_TRUE(destroyed);
}

TEST_F(InstallDetailsTest, AccessorsBeforeTheRecordEndTheProcess) {
  EXPECT_DEATH(GetChannel(), "install details");
  EXPECT_DEATH(IsSystemInstall(), "install details");
  EXPECT_DEATH(GetElevatorClsid(), "install details");
  SetInstallDetails(std::make_unique<InstallDetails>());
  EXPECT_DEATH(GetBaseAppId(), "install mode");
  EXPECT_DEATH(IsExtendedStableChannel(), "install mode");
  EXPECT_DEATH(GetAppIconResourceIndex(), "install mode");
}

}  // namespace
}  // namespace install_modes
