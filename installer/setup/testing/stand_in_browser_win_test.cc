#include "installer/setup/testing/stand_in_browser_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "installer/setup/testing/stand_in_browser_version.h"
#include "kit/command_line_args.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/guid_string.h"
#include "kit/win/launch_process.h"
#include "kit/win/module_version_info.h"
#include "kit/win/random_guid.h"

namespace installer::test_support {
namespace {

DWORD RunToExit(const kit::CommandLineArgs& command_line) {
  const kit::OwnedHandle process = kit::LaunchProcess(command_line);
  EXPECT_TRUE(process.is_valid());
  EXPECT_EQ(::WaitForSingleObject(process.get(), INFINITE), WAIT_OBJECT_0);
  DWORD exit_code = 0;
  EXPECT_TRUE(::GetExitCodeProcess(process.get(), &exit_code));
  return exit_code;
}

TEST(StandInBrowserTest, RecordsHowItWasStartedAndExitsWithTheChosenCode) {
  kit::test_support::ScratchDir scratch;
  StandInSettings settings;
  settings.exit_code = 2;
  ASSERT_TRUE(InstallStandInBrowser(scratch.path(), settings, "71.0.3.4"));
  ASSERT_TRUE(::SetEnvironmentVariableW(kStandInStartersVariable, L"1"));
  kit::CommandLineArgs command_line(scratch.Append(L"kestrav.exe").value());
  command_line.AppendSwitch("from-installer");

  EXPECT_EQ(RunToExit(command_line), 2u);
  const std::vector<StandInRun> runs = ReadStandInRuns(scratch.path());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NE(runs[0].at("command_line").find("--from-installer"),
            std::string::npos);
  EXPECT_EQ(runs[0].at("version"), "71.0.3.4");
  const std::unique_ptr<kit::ModuleVersionInfo> info =
      kit::ModuleVersionInfo::Create(scratch.Append(L"kestrav.exe"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetStringValue(L"FileVersion"), L"71.0.3.4");
  // Wine runs everything as an elevated administrator.
  EXPECT_EQ(runs[0].at("elevated"), "1");
  EXPECT_EQ(runs[0].at("integrity"), "high");
  EXPECT_EQ(runs[0].at("user_sid").rfind("S-1-5-21-", 0), 0u);
  EXPECT_EQ(runs[0].at("starters_environment"), "1");
  EXPECT_FALSE(runs[0].contains("probe_path_exists"));
  ::SetEnvironmentVariableW(kStandInStartersVariable, nullptr);
}

// What a starter did before the start shows in the record: a path it
// removed, or made, just before.
TEST(StandInBrowserTest, RecordsWhetherTheProbedPathExistedAsItStarted) {
  kit::test_support::ScratchDir scratch;
  const kit::PathName program_dir = scratch.Append(L"program");
  ASSERT_TRUE(::CreateDirectoryW(program_dir.value().c_str(), nullptr));
  StandInSettings settings;
  settings.probe_path = scratch.Append(L"probed");
  ASSERT_TRUE(InstallStandInBrowser(program_dir, settings));
  const kit::CommandLineArgs command_line(
      program_dir.Append(L"kestrav.exe").value());

  EXPECT_EQ(RunToExit(command_line), 0u);
  ASSERT_TRUE(::CreateDirectoryW(settings.probe_path.value().c_str(), nullptr));
  EXPECT_EQ(RunToExit(command_line), 0u);
  const std::vector<StandInRun> runs = ReadStandInRuns(program_dir);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].at("probe_path_exists"), "0");
  EXPECT_EQ(runs[1].at("probe_path_exists"), "1");
}

TEST(StandInBrowserTest, AnswersTheUninstallConfirmationWithItsOwnCode) {
  kit::test_support::ScratchDir scratch;
  StandInSettings settings;
  settings.exit_code = 5;
  ASSERT_TRUE(InstallStandInBrowser(scratch.path(), settings));
  kit::CommandLineArgs command_line(scratch.Append(L"kestrav.exe").value());
  command_line.AppendSwitch("uninstall");
  // By default the answer lets the uninstall proceed.
  EXPECT_EQ(RunToExit(command_line), 0u);

  settings.uninstall_exit_code = 11;
  ASSERT_TRUE(InstallStandInBrowser(scratch.path(), settings));
  EXPECT_EQ(RunToExit(command_line), 11u);
  EXPECT_EQ(ReadStandInRuns(scratch.path()).size(), 2u);
}

TEST(StandInBrowserTest, StaysRunningUntilToldToStop) {
  kit::test_support::ScratchDir scratch;
  StandInSettings settings;
  settings.stop_event = L"Local\\KestravStandInStop-" +
                        kit::GuidToString(kit::GenerateRandomGuid());
  settings.exit_code = 3;
  const kit::OwnedHandle stop(
      ::CreateEventW(nullptr, TRUE, FALSE, settings.stop_event.c_str()));
  ASSERT_TRUE(stop.is_valid());
  ASSERT_TRUE(InstallStandInBrowser(scratch.path(), settings));
  const kit::OwnedHandle process = kit::LaunchProcess(
      kit::CommandLineArgs(scratch.Append(L"kestrav.exe").value()));
  ASSERT_TRUE(process.is_valid());

  ASSERT_TRUE(WaitForStandInRuns(scratch.path(), 1));
  EXPECT_EQ(::WaitForSingleObject(process.get(), 0),
            static_cast<DWORD>(WAIT_TIMEOUT));
  ASSERT_TRUE(::SetEvent(stop.get()));
  EXPECT_EQ(::WaitForSingleObject(process.get(), INFINITE), WAIT_OBJECT_0);
  DWORD exit_code = 0;
  EXPECT_TRUE(::GetExitCodeProcess(process.get(), &exit_code));
  EXPECT_EQ(exit_code, 3u);
}

TEST(StandInBrowserTest, AVersionTooLongForItsPlaceIsRefused) {
  kit::test_support::ScratchDir scratch;
  ASSERT_TRUE(InstallStandInBrowser(scratch.path()));
  EXPECT_FALSE(WriteStandInVersion(scratch.Append(L"kestrav.exe"),
                                   std::string(kStandInVersionSize, '1')));
}

}  // namespace
}  // namespace installer::test_support
