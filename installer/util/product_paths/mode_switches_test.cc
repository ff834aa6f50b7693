#include "installer/util/product_paths/mode_switches.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "install_modes/install_details.h"
#include "install_modes/testing/install_details_for_test.h"

namespace installer {
namespace {

using install_modes::ChannelOrigin;
using install_modes::test_support::DetailsFor;

class ModeSwitchesTest : public ::testing::Test {
 protected:
  void TearDown() override { install_modes::SetInstallDetails(nullptr); }

  // Runs in `mode_index`; `updater_channel` is the updater's raw value when
  // the updater decided the channel.
  void Use(size_t mode_index,
           std::optional<std::wstring> updater_channel = std::nullopt) {
    auto details = DetailsFor(mode_index, L"");
    if (updater_channel) {
      details->set_channel_origin(ChannelOrigin::UPDATER);
      details->set_channel_override(*updater_channel);
    }
    install_modes::SetInstallDetails(std::move(details));
  }

  std::wstring Switches() {
    kit::CommandLineArgs command(L"C:\\setup.exe");
    AppendModeSwitches(&command);
    return command.ArgumentsToString();
  }
};

TEST_F(ModeSwitchesTest, EachModeAddsItsInstallSwitch) {
  struct Case {
    size_t mode_index;
    const wchar_t* switches;
  } cases[] = {
      {install_modes::kStableIndex, L""},
      {install_modes::kBetaIndex, L"--tresk-beta"},
      {install_modes::kDevIndex, L"--tresk-dev"},
      {install_modes::kNightlyIndex, L"--tresk-sxs"},
  };
  for (const Case& c : cases) {
    Use(c.mode_index);
    EXPECT_EQ(Switches(), c.switches) << c.mode_index;
  }
}

TEST_F(ModeSwitchesTest, AChannelFromTheUpdaterIsPassedOnAsRead) {
  Use(install_modes::kStableIndex, L"Beta");
  EXPECT_EQ(Switches(), L"--channel=Beta");

  // A value with blanks stays one value.
  Use(install_modes::kStableIndex, L"odd value");
  kit::CommandLineArgs command(L"C:\\setup.exe");
  AppendModeSwitches(&command);
  EXPECT_EQ(kit::CommandLineArgs::FromString(command.ToString())
                .GetSwitchValue("channel"),
            L"odd value");

  // An empty value is there, empty.
  Use(install_modes::kStableIndex, L"");
  command = kit::CommandLineArgs(L"C:\\setup.exe");
  AppendModeSwitches(&command);
  EXPECT_TRUE(command.HasSwitch("channel"));
  EXPECT_EQ(command.GetSwitchValue("channel"), L"");
}

TEST_F(ModeSwitchesTest, BuildQuotedCommandLineKeepsTheProgramWhole) {
  kit::CommandLineArgs command;
  BuildQuotedCommandLine(L"C:\\Program Files\\nimbrook\\setup.exe",
                         L"--uninstall --system-level \"a b\"", &command);
  EXPECT_EQ(command.program(), L"C:\\Program Files\\nimbrook\\setup.exe");
  EXPECT_TRUE(command.HasSwitch("uninstall"));
  EXPECT_TRUE(command.HasSwitch("system-level"));
  ASSERT_EQ(command.arguments().size(), 1u);
  EXPECT_EQ(command.arguments()[0], L"a b");

  BuildQuotedCommandLine(L"C:\\x.exe", L"", &command);
  EXPECT_EQ(command.program(), L"C:\\x.exe");
  EXPECT_TRUE(command.switches().empty());
  EXPECT_TRUE(command.arguments().empty());
}

TEST(ModeSwitchesDeathTest, SwitchesBeforeTheInstallDetailsEndTheProcess) {
  install_modes::SetInstallDetails(nullptr);
  kit::CommandLineArgs command;
  EXPECT_DEATH(AppendModeSwitches(&command), "install details");
}

}  // namespace
}  // namespace installer
