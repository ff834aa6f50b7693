#include "installer/setup/registration_removal/remove_registration_switch_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/setup/registration_removal/testing/registration_keys_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/operations/install_status.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/testing/install_roots.h"
#include "kit/command_line_args.h"
#include "kit/path_lookup.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using test_support::BrowserRegistrationRows;
using test_support::RowsLeftAfterRemoval;
using test_support::ScopedRegistrationKeys;

constexpr char kSuffixSwitch[] = "register-tresk-browser-suffix";

// An elevated setup's state for a system-level install in a scratch folder,
// with the shell's registration keys put back after each test.
class RemoveRegistrationSwitchTest : public testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"", true);
    keys_ = std::make_unique<ScopedRegistrationKeys>(
        std::vector<std::wstring>{L""});
    InitialPreferences preferences;
    ASSERT_TRUE(
        preferences.Parse(R"({"distribution": {"system_level": true}})"));
    installation_state_.Initialize();
    state_.Initialize(Command(), preferences, installation_state_);
    ASSERT_TRUE(state_.IsSystemLevel());
  }

  static kit::CommandLineArgs Command() {
    kit::CommandLineArgs command(L"setup.exe");
    command.AppendSwitch("remove-tresk-registration");
    return command;
  }

  kit::PathName Program() const {
    return state_.target_path().Append(L"kestrav.exe");
  }

  kit::test_support::ScratchDir scratch_;
  test_support::InstallRootOverrides roots_ =
      test_support::OverrideInstallRoots(scratch_);
  kit::ScopedPathOverride system_temp_{kit::GetPathLookup(),
                                       kit::PATH_SYSTEM_TEMP, scratch_.path()};
  std::unique_ptr<ScopedRegistrationKeys> keys_;
  InstallationState installation_state_;
  InstallerState state_;
};

TEST_F(RemoveRegistrationSwitchTest, RemovesTheMachineRegistration) {
  const auto rows = BrowserRegistrationRows(Program(), L"");
  ASSERT_TRUE(keys_->Write(HKEY_LOCAL_MACHINE,
                           RowsLeftAfterRemoval(HKEY_LOCAL_MACHINE, rows)));
  const std::string expected = keys_->Dump();
  keys_->Clear();
  ASSERT_TRUE(keys_->Write(HKEY_LOCAL_MACHINE, rows));
  kit::test_support::ScopedLogCapture log;

  EXPECT_EQ(HandleRemoveRegistrationSwitch(state_, Command()), kUninstallDone);

  EXPECT_EQ(keys_->Dump(), expected);
}

// The suffix is outside input that becomes part of key names under
// Software\Classes in an elevated run.
TEST_F(RemoveRegistrationSwitchTest, RefusedSuffixRemovesNothing) {
  ASSERT_TRUE(keys_->Write(HKEY_LOCAL_MACHINE,
                           BrowserRegistrationRows(Program(), L"")));
  const std::string before = keys_->Dump();
  for (const wchar_t* suffix :
       {L"\\shell", L".x\\..\\..\\.html", L"\\", L".a/b"}) {
    SCOPED_TRACE(kit::WideToUTF8(suffix));
    kit::CommandLineArgs command = Command();
    command.AppendSwitch(kSuffixSwitch, suffix);
    kit::test_support::ScopedLogCapture log;

    EXPECT_EQ(HandleRemoveRegistrationSwitch(state_, command), kUnknownStatus);

    EXPECT_EQ(keys_->Dump(), before);
    ASSERT_EQ(log.lines().size(), 1u) << log.text();
    EXPECT_EQ(log.severities()[0], kit::LOG_ERROR);
  }
}

}  // namespace
}  // namespace installer
