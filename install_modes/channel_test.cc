#include "install_modes/channel.h"

#include <gtest/gtest.h>

#include <string>

namespace install_modes {
namespace {

TEST(ChannelTest, ChannelFromNameIsExactAndCaseSensitive) {
  const struct {
    const wchar_t* name;
    Channel channel;
  } kCases[] = {
      {L"", Channel::STABLE},         {L"beta", Channel::BETA},
      {L"dev", Channel::DEV},         {L"canary", Channel::CANARY},
      {L"nightly", Channel::UNKNOWN}, {L"Beta", Channel::UNKNOWN},
      {L"stable", Channel::UNKNOWN},  {L"beta ", Channel::UNKNOWN},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ChannelFromName(c.name), c.channel) << c.name;
  }
}

TEST(ChannelTest, NightlyTextRunsOnCanary) {
  EXPECT_EQ(ChannelForChannelText(L"nightly"), Channel::CANARY);
  EXPECT_EQ(ChannelForChannelText(L"Nightly"), Channel::UNKNOWN);
  EXPECT_EQ(ChannelForChannelText(L""), Channel::STABLE);
  EXPECT_EQ(ChannelForChannelText(L"beta"), Channel::BETA);
  EXPECT_EQ(ChannelForChannelText(L"dev"), Channel::DEV);
}

struct DecideCase {
  const wchar_t* value;  // Null: the updater has no "channel" value.
  const wchar_t* channel;
  ChannelOrigin origin;
  bool extended;
};

TEST(ChannelTest, StableTakesEveryKnownUpdaterForm) {
  const DecideCase kCases[] = {
      {nullptr, L"", ChannelOrigin::INSTALL_MODE, false},
      {L"", L"", ChannelOrigin::UPDATER, false},
      {L"stable", L"", ChannelOrigin::UPDATER, false},
      {L"STABLE", L"", ChannelOrigin::UPDATER, false},
      {L"extended", L"", ChannelOrigin::UPDATER, true},
      {L"Extended", L"", ChannelOrigin::UPDATER, true},
      {L"beta", L"beta", ChannelOrigin::UPDATER, false},
      {L"Beta", L"beta", ChannelOrigin::UPDATER, false},
      {L"dev", L"dev", ChannelOrigin::UPDATER, false},
      {L"DEV", L"dev", ChannelOrigin::UPDATER, false},
      // The updater's nightly and canary values are no channels of a stable
      // install.
      {L"nightly", L"", ChannelOrigin::INSTALL_MODE, false},
      {L"canary", L"", ChannelOrigin::INSTALL_MODE, false},
      {L"stable ", L"", ChannelOrigin::INSTALL_MODE, false},
      {L"x64-beta", L"", ChannelOrigin::INSTALL_MODE, false},
  };
  for (const DecideCase& c : kCases) {
    SCOPED_TRACE(c.value ? c.value : L"(none)");
    const DetermineChannelResult result =
        DecideChannel(kInstallModes[kStableIndex], c.value);
    EXPECT_EQ(result.channel, c.channel);
    EXPECT_EQ(result.origin, c.origin);
    EXPECT_EQ(result.is_extended_stable, c.extended);
  }
}

TEST(ChannelTest, FixedModesIgnoreTheUpdater) {
  for (size_t index : {kBetaIndex, kDevIndex, kNightlyIndex}) {
    const InstallMode& mode = kInstallModes[index];
    for (const wchar_t* value :
         {static_cast<const wchar_t*>(nullptr), L"", L"stable", L"extended",
          L"beta", L"dev", L"nightly"}) {
      const DetermineChannelResult result = DecideChannel(mode, value);
      EXPECT_EQ(result.channel, mode.default_channel_name);
      EXPECT_EQ(result.origin, ChannelOrigin::INSTALL_MODE);
      EXPECT_FALSE(result.is_extended_stable);
    }
  }
}

}  // namespace
}  // namespace install_modes
