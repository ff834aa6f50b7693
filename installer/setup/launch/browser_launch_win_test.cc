#include "installer/setup/launch/browser_launch_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "installer/setup/testing/stand_in_browser_version.h"
#include "installer/setup/testing/stand_in_browser_win.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_user_rights.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"

namespace installer {
namespace {

using test_support::StandInRun;

// A stand-in browser in a scratch directory, a variable in this process's
// environment by which the stand-in tells which way it was started (the shell
// user's own environment lacks it), and the token's facts as the case says.
class BrowserLaunchTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ::SetEnvironmentVariableW(test_support::kStandInStartersVariable, L"1");
  }
  void TearDown() override {
    ::SetEnvironmentVariableW(test_support::kStandInStartersVariable, nullptr);
  }

  bool elevated() const { return GetParam(); }
  // An elevated setup starts the browser as the shell's user, which does not
  // see this process's environment.
  std::string expected_starters_environment() const {
    return elevated() ? "0" : "1";
  }

  kit::test_support::ScratchDir scratch_;
  kit::test_support::FakeUserRights rights_{/*is_admin=*/GetParam()};
  kit::ScopedUserRightsOverride rights_override_{&rights_};
};

TEST_P(BrowserLaunchTest, LaunchAndWaitHandsBackTheBrowsersExitCode) {
  test_support::StandInSettings settings;
  settings.exit_code = 2;
  ASSERT_TRUE(test_support::InstallStandInBrowser(scratch_.path(), settings));
  DWORD exit_code = 0;
  EXPECT_TRUE(LaunchBrowserAndWait(scratch_.path(), kit::CommandLineArgs(),
                                   &exit_code));
  EXPECT_EQ(exit_code, 2u);
  const std::vector<StandInRun> runs =
      test_support::ReadStandInRuns(scratch_.path());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].at("starters_environment"),
            expected_starters_environment());
}

TEST_P(BrowserLaunchTest, LaunchStartsTheBrowserFromTheInstaller) {
  ASSERT_TRUE(test_support::InstallStandInBrowser(scratch_.path()));
  EXPECT_TRUE(LaunchBrowser(scratch_.path()));
  ASSERT_TRUE(test_support::WaitForStandInRuns(scratch_.path(), 1));
  const StandInRun run = test_support::ReadStandInRuns(scratch_.path())[0];
  EXPECT_EQ(
      run.at("command_line"),
      kit::WideToUTF8(GetBrowserLaunchCommand(scratch_.path()).ToString()));
  EXPECT_EQ(run.at("starters_environment"), expected_starters_environment());
}

TEST_P(BrowserLaunchTest, AnEmptyDirectoryStartsNothing) {
  DWORD exit_code = 7;
  EXPECT_FALSE(LaunchBrowser(kit::PathName()));
  EXPECT_FALSE(LaunchBrowserAndWait(kit::PathName(), kit::CommandLineArgs(),
                                    &exit_code));
  EXPECT_EQ(exit_code, 7u);
}

INSTANTIATE_TEST_SUITE_P(ElevatedOrNot, BrowserLaunchTest, testing::Bool());

TEST(BrowserLaunchCommandTest, IsTheBrowserInTheDirectoryFromTheInstaller) {
  const kit::CommandLineArgs command_line =
      GetBrowserLaunchCommand(kit::PathName(L"C:\\Program Files\\Kestrav"));
  EXPECT_EQ(command_line.ToString(),
            L"\"C:\\Program Files\\Kestrav\\kestrav.exe\" --from-installer");
}

TEST(LaunchBrowserAndWaitTest, PassesTheOptionsButNotTheirProgram) {
  kit::test_support::ScratchDir scratch;
  ASSERT_TRUE(test_support::InstallStandInBrowser(scratch.path()));
  kit::CommandLineArgs options(L"ignored.exe");
  options.AppendSwitch("uninstall");
  options.AppendSwitch("channel", L"beta");
  options.AppendArgument(L"a b");
  // The exit code may go nowhere.
  EXPECT_TRUE(LaunchBrowserAndWait(scratch.path(), options, nullptr));
  const std::vector<StandInRun> runs =
      test_support::ReadStandInRuns(scratch.path());
  ASSERT_EQ(runs.size(), 1u);
  kit::CommandLineArgs expected(scratch.Append(L"kestrav.exe").value());
  expected.AppendSwitch("uninstall");
  expected.AppendSwitch("channel", L"beta");
  expected.AppendArgument(L"a b");
  EXPECT_EQ(runs[0].at("command_line"), kit::WideToUTF8(expected.ToString()));
}

TEST(LaunchBrowserAndWaitTest, AMissingBrowserIsAnErrorWithTheSystemsReason) {
  kit::test_support::ScratchDir scratch;
  kit::test_support::ScopedLogCapture log;
  DWORD exit_code = 7;
  EXPECT_FALSE(
      LaunchBrowserAndWait(scratch.path(), kit::CommandLineArgs(), &exit_code));
  EXPECT_EQ(exit_code, 7u);
  // The start's own error is the one reported.
  const std::string line = log.last_line();
  EXPECT_EQ(line.rfind("Failed to launch: ", 0), 0u) << line;
  EXPECT_NE(line.find("(0x2)"), std::string::npos) << line;
}

}  // namespace
}  // namespace installer
