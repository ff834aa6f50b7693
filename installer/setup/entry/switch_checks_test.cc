#include "installer/setup/entry/switch_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace installer {
namespace {

kit::CommandLineArgs CommandLine(const wchar_t* arguments) {
  return kit::CommandLineArgs::FromString(std::wstring(L"setup.exe ") +
                                          arguments);
}

// A row with the capabilities under test; the shipped rows allow both.
install_modes::InstallMode ModeWith(bool system_level, bool default_browser) {
  install_modes::InstallMode mode =
      install_modes::kInstallModes[install_modes::kStableIndex];
  mode.supports_system_level = system_level;
  mode.supports_set_as_default_browser = default_browser;
  return mode;
}

TEST(InstallModeAllowsRunTest, RefusesWhatTheModeCannotServe) {
  struct Case {
    bool mode_system_level;
    bool mode_default_browser;
    bool system_level_requested;
    const wchar_t* switches;
    bool allowed;
  } const cases[] = {
      {true, true, true, L"--self-destruct --register-tresk-browser", true},
      {false, true, false, L"--uninstall", true},
      {false, true, true, L"", false},
      {false, true, false, L"--self-destruct", false},
      {false, true, false, L"--remove-tresk-registration", false},
      {true, false, true, L"--remove-tresk-registration", true},
      {true, false, false, L"--register-tresk-browser=C:\\k.exe", false},
      {true, false, false, L"--register-dev-tresk", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.switches << " " << c.mode_system_level
                 << c.mode_default_browser << c.system_level_requested);
    EXPECT_EQ(InstallModeAllowsRun(
                  ModeWith(c.mode_system_level, c.mode_default_browser),
                  c.system_level_requested, CommandLine(c.switches)),
              c.allowed);
  }
}

TEST(InstallModeAllowsRunTest, EveryShippedModeAllowsEveryRun) {
  for (const install_modes::InstallMode& mode : install_modes::kInstallModes) {
    EXPECT_TRUE(InstallModeAllowsRun(
        mode, true,
        CommandLine(L"--self-destruct --remove-tresk-registration "
                    L"--register-tresk-browser")));
  }
}

TEST(HasUnsupportedSwitchTest, EachRetiredOptionInEitherFormIsRefused) {
  for (const wchar_t* name :
       {L"ready-mode", L"ready-mode-opt-in", L"ready-mode-temp-opt-out",
        L"ready-mode-end-temp-opt-out", L"quick-enable-cf", L"tresk-frame",
        L"migrate-tresk-frame", L"app-host", L"app-launcher"}) {
    SCOPED_TRACE(testing::Message() << name);
    EXPECT_TRUE(HasUnsupportedSwitch(
        CommandLine((std::wstring(L"--system-level --") + name).c_str())));
    EXPECT_TRUE(
        HasUnsupportedSwitch(CommandLine((std::wstring(L"-") + name).c_str())));
  }
  EXPECT_FALSE(HasUnsupportedSwitch(
      CommandLine(L"--uninstall --ready-mode-x /ready-mode ready-mode")));
}

}  // namespace
}  // namespace installer
