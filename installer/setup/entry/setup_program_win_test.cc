// The setup program itself, started as the updater starts it.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "installer/setup/entry/processor_info.h"
#include "installer/setup/entry/setup_process_win.h"
#include "installer/setup/entry/testing/fake_processor_info.h"
#include "installer/util/updater/testing/scoped_updater_keys_win.h"
#include "kit/command_line_args.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"

namespace installer {
namespace {

// The exit code of setup started with `switches`, or -1 when it did not run.
int RunSetupProgram(const std::wstring& switches) {
  const kit::CommandLineArgs command_line = kit::CommandLineArgs::FromString(
      std::wstring(L"\"") + KESTRAV_SETUP_PROGRAM + L"\" " + switches);
  kit::LaunchOptions options;
  options.wait = true;
  const kit::OwnedHandle process = kit::LaunchProcess(command_line, options);
  DWORD exit_code = 0;
  if (!process.is_valid() || !::GetExitCodeProcess(process.get(), &exit_code))
    return -1;
  return static_cast<int>(exit_code);
}

TEST(SetupProgramTest, ReenablingAutomaticUpdatesWithoutPoliciesSucceeds) {
  test_support::ScopedUpdaterKeys keys;
  EXPECT_EQ(RunSetupProgram(L"--reenable-autoupdates"), 55);
}

TEST(SetupProgramTest, ARetiredOptionIsRefusedInEitherForm) {
  EXPECT_EQ(RunSetupProgram(L"--ready-mode"), 53);
  EXPECT_EQ(RunSetupProgram(L"-ready-mode"), 53);
}

TEST(SetupProcessTest, AProcessorWithoutSse3EndsTheRunBeforeAnything) {
  test_support::FakeProcessorInfo old_processor(false);
  ScopedProcessorInfoOverride override(&old_processor);
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  bool road_taken = false;
  SetupRoads roads;
  roads.run_install = [&](auto&&...) {
    road_taken = true;
    return kFirstInstallDone;
  };

  EXPECT_EQ(RunSetupProcess(roads), 54);
  EXPECT_EQ(old_processor.calls(), 1);
  EXPECT_FALSE(road_taken);
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace installer
