#include "installer/setup/file_removal/close_browser_processes_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

#include "installer/setup/testing/stand_in_browser_win.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"

namespace installer {
namespace {

// Stand-in browsers that stay running, started from chosen directories of a
// scratch tree; those left running are ended with the test.
class CloseBrowserProcessesTest : public ::testing::Test {
 protected:
  ~CloseBrowserProcessesTest() override {
    for (const kit::OwnedHandle& process : processes_) {
      ::TerminateProcess(process.get(), 99);
      ::WaitForSingleObject(process.get(), INFINITE);
    }
  }

  HANDLE StartBrowserIn(const kit::PathName& directory) {
    EXPECT_TRUE(kit::CreateDirectoryAndGetError(directory, nullptr));
    test_support::StandInSettings settings;
    settings.stop_event = L"never signalled";
    EXPECT_TRUE(test_support::InstallStandInBrowser(directory, settings));
    processes_.push_back(kit::LaunchProcess(
        kit::CommandLineArgs(directory.Append(L"kestrav.exe").value())));
    EXPECT_TRUE(processes_.back().is_valid());
    // Running for sure once it has recorded its start.
    EXPECT_TRUE(test_support::WaitForStandInRuns(directory, 1));
    return processes_.back().get();
  }

  static PROCESSENTRY32W EntryOf(HANDLE process) {
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    entry.th32ProcessID = ::GetProcessId(process);
    return entry;
  }
  static bool IsRunning(HANDLE process) {
    return ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  }

  kit::test_support::ScratchDir scratch_;
  std::vector<kit::OwnedHandle> processes_;
};

TEST_F(CloseBrowserProcessesTest,
       TheFilterAcceptsOnlyProgramsBelowTheDirectory) {
  const kit::PathName target = scratch_.Append(L"Product\\Application");
  HANDLE in_target = StartBrowserIn(target);
  HANDLE in_version_dir = StartBrowserIn(target.Append(L"1.0.0.0"));
  HANDLE in_sibling = StartBrowserIn(scratch_.Append(L"Product\\Application2"));
  HANDLE elsewhere = StartBrowserIn(scratch_.Append(L"Other"));

  // Letter case does not matter, as it does not to the file system.
  std::wstring upper = target.value();
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
  for (const kit::PathName& dir : {target, kit::PathName(upper)}) {
    const InstallDirProcessFilter filter(dir);
    EXPECT_TRUE(filter.Accepts(EntryOf(in_target)));
    EXPECT_TRUE(filter.Accepts(EntryOf(in_version_dir)));
    EXPECT_FALSE(filter.Accepts(EntryOf(in_sibling)));
    EXPECT_FALSE(filter.Accepts(EntryOf(elsewhere)));
  }
}

TEST_F(CloseBrowserProcessesTest, AProcessThatCannotBeOpenedIsNotAccepted) {
  const InstallDirProcessFilter filter(scratch_.path());
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  entry.th32ProcessID = 0xFFFFFFF0;  // No process has this id.
  EXPECT_FALSE(filter.Accepts(entry));
}

BOOL WINAPI FailImagePathQuery(HANDLE, DWORD, LPWSTR, PDWORD) {
  ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return FALSE;
}

TEST_F(CloseBrowserProcessesTest,
       AProgramWhosePathCannotBeReadIsLeftAloneWithAWarning) {
  const kit::PathName target = scratch_.Append(L"Application");
  HANDLE in_target = StartBrowserIn(target);
  kit::test_support::ScopedLogCapture log(kit::LOG_WARNING);

  const InstallDirProcessFilter filter(target, &FailImagePathQuery);
  EXPECT_FALSE(filter.Accepts(EntryOf(in_target)));

  EXPECT_THAT(log.text(),
              ::testing::HasSubstr("QueryFullProcessImageName failed for PID " +
                                   std::to_string(::GetProcessId(in_target))));
  EXPECT_EQ(log.severities(), std::vector<kit::LogSeverity>{kit::LOG_WARNING});
}

TEST_F(CloseBrowserProcessesTest,
       EndsTheBrowsersRunFromTheTargetWithExitCode2) {
  const kit::PathName target = scratch_.Append(L"Product\\Application");
  HANDLE in_target = StartBrowserIn(target);
  HANDLE in_version_dir = StartBrowserIn(target.Append(L"1.0.0.0"));
  HANDLE in_sibling = StartBrowserIn(scratch_.Append(L"Product\\Application2"));
  HANDLE elsewhere = StartBrowserIn(scratch_.Append(L"Other"));

  CloseBrowserProcesses(target);

  for (HANDLE ended : {in_target, in_version_dir}) {
    ASSERT_FALSE(IsRunning(ended));
    DWORD exit_code = 0;
    EXPECT_TRUE(::GetExitCodeProcess(ended, &exit_code));
    EXPECT_EQ(exit_code, 2u);
  }
  EXPECT_TRUE(IsRunning(in_sibling));
  EXPECT_TRUE(IsRunning(elsewhere));
}

}  // namespace
}  // namespace installer
