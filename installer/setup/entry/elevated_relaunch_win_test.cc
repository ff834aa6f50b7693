#include "installer/setup/entry/elevated_relaunch_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "install_modes/install_details.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/strings/installer_strings.h"
#include "installer/util/strings/localized_strings_win.h"
#include "kit/testing/fake_shell_execute_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/registry_key.h"
#include "kit/win/shell_execute.h"

namespace installer {
namespace {

TEST(MakeElevatedCommandLineTest, AddsTheElevationAndTheLevelOnce) {
  struct Case {
    const wchar_t* command_line;
    const wchar_t* elevated;
  } const cases[] = {
      {L"C:\\t\\setup.exe --uninstall x",
       L"\"C:\\t\\setup.exe\" --uninstall --run-as-admin --system-level x"},
      {L"setup.exe -system-level --channel=beta",
       L"\"setup.exe\" --system-level --channel=beta --run-as-admin"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeElevatedCommandLine(
                  kit::CommandLineArgs::FromString(c.command_line))
                  .ToString(),
              c.elevated);
  }
}

// A system-level run of the stable mode, whose updater keys all test
// programs share.
class RelaunchElevatedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(0, L"", true);
    install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE,
                                            GetClientStateKeyPath());
    InitialPreferences preferences;
    ASSERT_TRUE(
        preferences.Parse(R"({"distribution": {"system_level": true}})"));
    InstallationState installation_state;
    installation_state.Initialize();
    installer_state_.Initialize(kit::CommandLineArgs(L"setup.exe"), preferences,
                                installation_state);
  }
  void TearDown() override {
    install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE,
                                            GetClientStateKeyPath());
    install_modes::SetInstallDetails(nullptr);
  }

  static std::optional<DWORD> ResultError() {
    const kit::RegistryKey key(HKEY_LOCAL_MACHINE, GetClientStateKeyPath(),
                               KEY_QUERY_VALUE | KEY_WOW64_32KEY);
    DWORD error = 0;
    if (key.ReadDwordValue(L"InstallerError", &error) != ERROR_SUCCESS)
      return std::nullopt;
    return error;
  }

  install_modes::test_support::UpdaterKeysLock lock_;
  InstallerState installer_state_;
  kit::test_support::FakeShellExecute shell_;
  kit::ScopedShellExecuteOverride shell_override_{&shell_};
};

TEST_F(RelaunchElevatedTest, RunsItselfElevatedOnceAndEndsWithThatRun) {
  // The elevated setup meets a retired option and ends with kInvalidOption.
  kit::CommandLineArgs command_line(KESTRAV_SETUP_PROGRAM);
  command_line.AppendSwitch("ready-mode");

  EXPECT_EQ(RelaunchElevated(command_line, installer_state_), 53);
  ASSERT_EQ(shell_.calls().size(), 1u);
  EXPECT_EQ(shell_.calls()[0].verb, L"runas");
  EXPECT_EQ(shell_.calls()[0].file, KESTRAV_SETUP_PROGRAM);
  EXPECT_EQ(shell_.calls()[0].parameters,
            L"--ready-mode --run-as-admin --system-level");
  EXPECT_EQ(ResultError(), std::nullopt);
}

TEST_F(RelaunchElevatedTest, ADeclinedPromptEndsWithUnknownStatus) {
  shell_.Decline();
  EXPECT_EQ(RelaunchElevated(
                kit::CommandLineArgs::FromString(L"setup.exe --system-level"),
                installer_state_),
            22);
  EXPECT_EQ(shell_.calls().size(), 1u);
  EXPECT_EQ(ResultError(), std::nullopt);
}

TEST_F(RelaunchElevatedTest, AnElevatedRunWithoutRightsGivesUp) {
  kit::test_support::ScopedLogCapture log;
  EXPECT_EQ(RelaunchElevated(kit::CommandLineArgs::FromString(
                                 L"setup.exe --system-level --run-as-admin"),
                             installer_state_),
            14);
  EXPECT_TRUE(shell_.calls().empty());
  EXPECT_NE(log.text().find("Non admin user can not install system level "
                            "Tresk."),
            std::string::npos);
  EXPECT_EQ(ResultError(), 14u);
  const kit::RegistryKey key(HKEY_LOCAL_MACHINE, GetClientStateKeyPath(),
                             KEY_QUERY_VALUE | KEY_WOW64_32KEY);
  std::wstring message;
  key.ReadValue(L"InstallerResultUIString", &message);
  EXPECT_EQ(message, LoadLocalizedString(messages::kInstallNoAdminRights));
}

}  // namespace
}  // namespace installer
