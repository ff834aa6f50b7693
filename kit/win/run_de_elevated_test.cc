#include "kit/win/run_de_elevated.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "kit/testing/scratch_dir.h"
#include "kit/testing/test_programs_win.h"

namespace kit {
namespace {

DWORD WaitForExitCode(const OwnedHandle& process) {
  EXPECT_EQ(::WaitForSingleObject(process.get(), INFINITE), WAIT_OBJECT_0);
  DWORD exit_code = 0;
  EXPECT_TRUE(::GetExitCodeProcess(process.get(), &exit_code));
  return exit_code;
}

// The test run's desktop has Wine's shell, whose user is the test's own.
TEST(RunDeElevatedTest, StartsTheProgramAsTheShellsUser) {
  CommandLineArgs command_line(test_support::ExitCodeProgramPath().value());
  command_line.AppendArgument(L"41");
  OwnedHandle process;
  ASSERT_EQ(RunDeElevated(command_line, &process),
            static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(process.is_valid());
  EXPECT_EQ(WaitForExitCode(process), 41u);
}

// The shell user's own environment, not the elevated caller's: a variable
// only the caller has is not passed on.
TEST(RunDeElevatedTest, TheProgramGetsTheShellUsersEnvironment) {
  ASSERT_TRUE(::SetEnvironmentVariableW(L"KESTRAV_DE_ELEVATED_MARK", L"1"));
  wchar_t system_dir[MAX_PATH];
  ASSERT_NE(::GetSystemDirectoryW(system_dir, MAX_PATH), 0u);
  CommandLineArgs command_line(std::wstring(system_dir) + L"\\cmd.exe");
  for (const wchar_t* token :
       {L"/c", L"if", L"defined", L"KESTRAV_DE_ELEVATED_MARK", L"(exit", L"7)",
        L"else", L"(exit", L"8)"}) {
    command_line.AppendArgument(token);
  }
  OwnedHandle process;
  ASSERT_EQ(RunDeElevated(command_line, &process),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(WaitForExitCode(process), 8u);
  ::SetEnvironmentVariableW(L"KESTRAV_DE_ELEVATED_MARK", nullptr);
}

TEST(RunDeElevatedTest, AMissingProgramGivesNoHandleAndTheSystemsReason) {
  test_support::ScratchDir scratch;
  OwnedHandle process;
  EXPECT_EQ(
      RunDeElevated(CommandLineArgs(scratch.Append(L"absent.exe").value()),
                    &process),
      static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(process.is_valid());
}

}  // namespace
}  // namespace kit
