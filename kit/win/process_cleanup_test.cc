#include "kit/win/process_cleanup.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/testing/scratch_dir.h"
#include "kit/testing/test_programs_win.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"

namespace kit {
namespace {

// Accepts the processes whose id is on its list.
class ProcessIdFilter : public ProcessFilter {
 public:
  explicit ProcessIdFilter(std::vector<DWORD> ids) : ids_(std::move(ids)) {}
  bool Accepts(const PROCESSENTRY32W& entry) const override {
    for (DWORD id : ids_) {
      if (id == entry.th32ProcessID) return true;
    }
    return false;
  }

 private:
  std::vector<DWORD> ids_;
};

// Copies of the stay-running program under a name of this test's own, since
// tests in other processes end programs by name too.
class ProcessCleanupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = L"cleanup_" + std::to_wstring(::GetCurrentProcessId()) + L".exe";
    program_ = scratch_.Append(name_);
    ASSERT_TRUE(
        ::CopyFileW(test_support::StayRunningProgramPath().value().c_str(),
                    program_.value().c_str(), TRUE));
  }
  void TearDown() override {
    for (const OwnedHandle& process : processes_) {
      ::TerminateProcess(process.get(), 99);
      ::WaitForSingleObject(process.get(), INFINITE);
    }
  }

  // Starts a copy that stays `stay_ms` (ten minutes when 0).
  HANDLE Start(DWORD stay_ms = 0) {
    CommandLineArgs command_line(program_.value());
    if (stay_ms) command_line.AppendArgument(std::to_wstring(stay_ms));
    processes_.push_back(LaunchProcess(command_line));
    EXPECT_TRUE(processes_.back().is_valid());
    return processes_.back().get();
  }

  static bool IsRunning(HANDLE process) {
    return ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  }
  static DWORD ExitCode(HANDLE process) {
    DWORD code = 0;
    EXPECT_TRUE(::GetExitCodeProcess(process, &code));
    return code;
  }

  test_support::ScratchDir scratch_;
  std::wstring name_;
  PathName program_;
  std::vector<OwnedHandle> processes_;
};

TEST_F(ProcessCleanupTest, EndsAtOnceWhatTheFilterAcceptsAndNothingElse) {
  HANDLE first = Start();
  HANDLE second = Start();
  HANDLE spared = Start();
  const ProcessIdFilter filter({::GetProcessId(first), ::GetProcessId(second)});

  EXPECT_FALSE(CleanupProcesses(name_, 0, 2, &filter));

  // Both have gone by the time the call returns.
  EXPECT_FALSE(IsRunning(first));
  EXPECT_FALSE(IsRunning(second));
  EXPECT_EQ(ExitCode(first), 2u);
  EXPECT_EQ(ExitCode(second), 2u);
  EXPECT_TRUE(IsRunning(spared));
}

TEST_F(ProcessCleanupTest, WithoutAFilterEndsEveryProcessOfTheName) {
  HANDLE first = Start();
  HANDLE second = Start();

  EXPECT_FALSE(CleanupProcesses(name_, 0, 7, nullptr));

  EXPECT_EQ(ExitCode(first), 7u);
  EXPECT_EQ(ExitCode(second), 7u);
}

TEST_F(ProcessCleanupTest, TheNameIsMatchedWithoutLetterCase) {
  HANDLE process = Start();
  std::wstring upper = name_;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));

  EXPECT_FALSE(CleanupProcesses(upper, 0, 3, nullptr));

  EXPECT_EQ(ExitCode(process), 3u);
}

TEST_F(ProcessCleanupTest, AProcessThatExitsWithinTheWaitIsNotEnded) {
  HANDLE process = Start(/*stay_ms=*/200);

  EXPECT_TRUE(CleanupProcesses(name_, 60 * 1000, 5, nullptr));

  EXPECT_FALSE(IsRunning(process));
  EXPECT_EQ(ExitCode(process), 0u);
}

TEST_F(ProcessCleanupTest, NothingRunningNeedsNothing) {
  EXPECT_TRUE(CleanupProcesses(name_, 0, 2, nullptr));
}

}  // namespace
}  // namespace kit
