#include "installer/setup/entry/setup_install_details_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "install_modes/install_modes.h"

namespace installer {
namespace {

using install_modes::ChannelOrigin;

kit::CommandLineArgs DetailsCommandLine(const std::wstring& arguments) {
  return kit::CommandLineArgs::FromString(L"setup.exe " + arguments);
}

InitialPreferences Preferences(const char* json) {
  InitialPreferences preferences;
  EXPECT_TRUE(preferences.Parse(json));
  return preferences;
}

TEST(MakeSetupInstallDetailsTest, ModeAndChannelFromTheSwitches) {
  struct Case {
    const wchar_t* switches;
    size_t mode_index;
    const wchar_t* channel;
    ChannelOrigin origin;
    std::optional<std::wstring> channel_override;
    bool extended_stable;
  } const cases[] = {
      {L"", install_modes::kStableIndex, L"", ChannelOrigin::INSTALL_MODE,
       std::nullopt, false},
      {L"--tresk-sxs --tresk-dev --tresk-beta", install_modes::kBetaIndex,
       L"beta", ChannelOrigin::INSTALL_MODE, std::nullopt, false},
      {L"--tresk-sxs --tresk-dev", install_modes::kDevIndex, L"dev",
       ChannelOrigin::INSTALL_MODE, std::nullopt, false},
      {L"-tresk-sxs", install_modes::kNightlyIndex, L"nightly",
       ChannelOrigin::INSTALL_MODE, std::nullopt, false},
      {L"--channel=Beta", install_modes::kStableIndex, L"beta",
       ChannelOrigin::UPDATER, L"Beta", false},
      {L"--channel=extended", install_modes::kStableIndex, L"",
       ChannelOrigin::UPDATER, L"extended", true},
      {L"--channel", install_modes::kStableIndex, L"", ChannelOrigin::UPDATER,
       L"", false},
      {L"--channel=nightly", install_modes::kStableIndex, L"",
       ChannelOrigin::INSTALL_MODE, std::nullopt, false},
      {L"--tresk-beta --channel=dev", install_modes::kBetaIndex, L"beta",
       ChannelOrigin::INSTALL_MODE, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.switches);
    const auto details = MakeSetupInstallDetails(DetailsCommandLine(c.switches),
                                                 InitialPreferences());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->mode(), &install_modes::kInstallModes[c.mode_index]);
    EXPECT_EQ(details->channel(), c.channel);
    EXPECT_EQ(details->channel_origin(), c.origin);
    EXPECT_EQ(details->channel_override(), c.channel_override);
    EXPECT_EQ(details->is_extended_stable_channel(), c.extended_stable);
    EXPECT_FALSE(details->system_level());
  }
}

TEST(MakeSetupInstallDetailsTest, SystemLevelComesFromThePreferences) {
  EXPECT_TRUE(MakeSetupInstallDetails(
                  DetailsCommandLine(L""),
                  Preferences(R"({"distribution": {"system_level": true}})"))
                  ->system_level());
  EXPECT_FALSE(MakeSetupInstallDetails(
                   DetailsCommandLine(L"--tresk-dev"),
                   Preferences(R"({"distribution": {"system_level": false}})"))
                   ->system_level());
}

TEST(InitializeInstallDetailsTest, ReplacesTheProcessWideRecord) {
  InitializeInstallDetails(DetailsCommandLine(L"--tresk-dev"),
                           InitialPreferences());
  ASSERT_TRUE(install_modes::GetInstallDetails());
  EXPECT_EQ(install_modes::GetInstallDetails()->mode(),
            &install_modes::kInstallModes[install_modes::kDevIndex]);

  InitializeInstallDetails(
      DetailsCommandLine(L"--channel=beta"),
      Preferences(R"({"distribution": {"system_level": true}})"));
  const install_modes::InstallDetails* details =
      install_modes::GetInstallDetails();
  ASSERT_TRUE(details);
  EXPECT_EQ(details->mode(),
            &install_modes::kInstallModes[install_modes::kStableIndex]);
  EXPECT_EQ(details->channel(), L"beta");
  EXPECT_TRUE(details->system_level());
}

}  // namespace
}  // namespace installer
