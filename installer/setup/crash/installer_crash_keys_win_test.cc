#include "installer/setup/crash/installer_crash_keys_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_state/installation_state_win.h"
#include "kit/command_line_args.h"
#include "kit/crash/crash_keys.h"
#include "kit/string_conversions.h"

namespace installer {
namespace {

struct KeysCase {
  const char* name;
  const wchar_t* command_line;
  const char* preferences;
  const wchar_t* ap;
  const wchar_t* cohort;
  const char* operation;
  const char* system_level;
  std::optional<std::string> expected_ap;
  std::optional<std::string> expected_cohort;
};

TEST(InstallerCrashKeysTest, TheRunsOperationLevelKeyAndUpdaterContext) {
  const std::wstring long_ap(60, L'a');
  const KeysCase cases[] = {
      {"an install", L"setup.exe", "{}", L"", L"", "single-install-or-update",
       "false", "", ""},
      {"a system-level uninstall", L"setup.exe --uninstall",
       R"({"distribution": {"system_level": true}})", L"x64-stable", L"1:ab:",
       "uninstall", "true", "x64-stable", "1:ab:"},
      {"an ap longer than its key", L"setup.exe", "{}", long_ap.c_str(),
       L"c\u00f6hort", "single-install-or-update", "false",
       std::string(50, 'a'), "c\xC3\xB6hort"},
  };
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    kit::ClearCrashKeysForTesting();
    auto details = install_modes::test_support::DetailsFor(
        install_modes::kStableIndex, L"");
    details->set_update_ap(c.ap);
    details->set_update_cohort_name(c.cohort);
    install_modes::SetInstallDetails(std::move(details));
    InstallationState installation_state;
    installation_state.Initialize();
    InitialPreferences preferences;
    ASSERT_TRUE(preferences.Parse(c.preferences));
    InstallerState state;
    state.Initialize(kit::CommandLineArgs::FromString(c.command_line),
                     preferences, installation_state);
    ASSERT_FALSE(state.state_key().empty());

    SetInstallerCrashKeys(state);
    EXPECT_EQ(kit::GetCrashKeyValue("operation"), c.operation);
    EXPECT_EQ(kit::GetCrashKeyValue("system-level"), c.system_level);
    EXPECT_EQ(kit::GetCrashKeyValue("state-key"),
              kit::WideToUTF8(state.state_key()));
    EXPECT_EQ(kit::GetCrashKeyValue("ap"), c.expected_ap);
    EXPECT_EQ(kit::GetCrashKeyValue("cohort-name"), c.expected_cohort);
  }
  kit::ClearCrashKeysForTesting();
  install_modes::SetInstallDetails(nullptr);
}

}  // namespace
}  // namespace installer
