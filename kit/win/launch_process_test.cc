#include "kit/win/launch_process.h"

#include <gtest/gtest.h>
#include <windows.h>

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

TEST(LaunchProcessTest, StartsTheProgramWithItsArgumentsAndHandsBackItsHandle) {
  // A copy under a folder with a blank, so that the program must be quoted.
  test_support::ScratchDir scratch;
  const PathName folder = scratch.Append(L"with blank");
  ASSERT_TRUE(::CreateDirectoryW(folder.value().c_str(), nullptr));
  const PathName program = folder.Append(L"exit code.exe");
  ASSERT_TRUE(::CopyFileW(test_support::ExitCodeProgramPath().value().c_str(),
                          program.value().c_str(), TRUE));

  CommandLineArgs command_line(program.value());
  command_line.AppendArgument(L"37");
  const OwnedHandle process = LaunchProcess(command_line);
  ASSERT_TRUE(process.is_valid());
  EXPECT_EQ(WaitForExitCode(process), 37u);
}

TEST(LaunchProcessTest, AMissingProgramGivesNoHandleAndTheSystemsReason) {
  test_support::ScratchDir scratch;
  const OwnedHandle process =
      LaunchProcess(CommandLineArgs(scratch.Append(L"absent.exe").value()));
  EXPECT_FALSE(process.is_valid());
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace kit
