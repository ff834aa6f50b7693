// The switch "remove-tresk-registration" through the setup program itself,
// started as an elevated setup starts it.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/setup/registration_removal/testing/registration_keys_win.h"
#include "installer/setup/testing/setup_program_win.h"
#include "installer/util/operations/install_directories_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "kit/command_line_args.h"

namespace installer {
namespace {

using test_support::BrowserRegistrationRows;
using test_support::RowsLeftAfterRemoval;
using test_support::ScopedRegistrationKeys;

// The exit code of setup started with `switches`, or -1 when it did not run.
int RunSetupProgram(const std::wstring& switches) {
  return test_support::RunSetupProgram(KESTRAV_SETUP_PROGRAM, switches);
}

// The machine-wide registration of a system-level install where setup puts
// it, with the shell's registration keys put back after each test.
class RemoveRegistrationProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"", true);
    keys_ = std::make_unique<ScopedRegistrationKeys>(
        std::vector<std::wstring>{L""});
    rows_ = BrowserRegistrationRows(
        GetDefaultInstallPath(true, InitialPreferences())
            .Append(L"kestrav.exe"),
        L"");
  }

  std::unique_ptr<ScopedRegistrationKeys> keys_;
  std::vector<test_support::RegistrationRow> rows_;
};

TEST_F(RemoveRegistrationProgramTest, RemovesTheMachineRegistration) {
  ASSERT_TRUE(keys_->Write(HKEY_LOCAL_MACHINE,
                           RowsLeftAfterRemoval(HKEY_LOCAL_MACHINE, rows_)));
  const std::string expected = keys_->Dump();
  keys_->Clear();
  ASSERT_TRUE(keys_->Write(HKEY_LOCAL_MACHINE, rows_));

  EXPECT_EQ(RunSetupProgram(L"--remove-tresk-registration --system-level"), 19);

  EXPECT_EQ(keys_->Dump(), expected);
}

TEST_F(RemoveRegistrationProgramTest, ASuffixReachingOtherKeysIsRefused) {
  ASSERT_TRUE(keys_->Write(HKEY_LOCAL_MACHINE, rows_));
  const std::string before = keys_->Dump();

  EXPECT_EQ(RunSetupProgram(L"--remove-tresk-registration --system-level "
                            L"--register-tresk-browser-suffix=\\shell"),
            22);

  EXPECT_EQ(keys_->Dump(), before);
}

}  // namespace
}  // namespace installer
