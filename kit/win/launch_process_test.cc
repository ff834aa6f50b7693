#include "kit/win/launch_process.h"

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

OwnedHandle OwnToken() {
  HANDLE token = nullptr;
  EXPECT_TRUE(
      ::OpenProcessToken(::GetCurrentProcess(), TOKEN_ALL_ACCESS, &token));
  return OwnedHandle(token);
}

// Under Wine every process belongs to the one user, so the test's own token
// stands for a signed-in user's.
TEST(LaunchProcessTest, StartsTheProgramAsTheTokensUser) {
  const OwnedHandle token = OwnToken();
  ASSERT_TRUE(token.is_valid());
  CommandLineArgs command_line(test_support::ExitCodeProgramPath().value());
  command_line.AppendArgument(L"37");
  LaunchOptions options;
  options.as_user = token.get();

  const OwnedHandle process = LaunchProcess(command_line, options);
  ASSERT_TRUE(process.is_valid());
  EXPECT_EQ(WaitForExitCode(process), 37u);
}

// The user's default environment, not the caller's: a variable only the
// caller has is not passed on.
TEST(LaunchProcessTest, AUsersProgramGetsTheUsersEnvironment) {
  ASSERT_TRUE(::SetEnvironmentVariableW(L"KESTRAV_LAUNCH_TEST_MARK", L"1"));
  wchar_t system_dir[MAX_PATH];
  ASSERT_NE(::GetSystemDirectoryW(system_dir, MAX_PATH), 0u);
  const std::wstring cmd = std::wstring(system_dir) + L"\\cmd.exe";
  auto exit_code_of = [&cmd](HANDLE token) {
    CommandLineArgs command_line(cmd);
    for (const wchar_t* token_text :
         {L"/c", L"if", L"defined", L"KESTRAV_LAUNCH_TEST_MARK", L"(exit",
          L"7)", L"else", L"(exit", L"8)"}) {
      command_line.AppendArgument(token_text);
    }
    LaunchOptions options;
    options.as_user = token;
    const OwnedHandle process = LaunchProcess(command_line, options);
    EXPECT_TRUE(process.is_valid());
    return process.is_valid() ? WaitForExitCode(process) : 0;
  };

  const OwnedHandle token = OwnToken();
  ASSERT_TRUE(token.is_valid());
  EXPECT_EQ(exit_code_of(nullptr), 7u);
  EXPECT_EQ(exit_code_of(token.get()), 8u);
  ::SetEnvironmentVariableW(L"KESTRAV_LAUNCH_TEST_MARK", nullptr);
}

TEST(LaunchProcessTest, AUsersMissingProgramGivesNoHandleAndTheReason) {
  const OwnedHandle token = OwnToken();
  ASSERT_TRUE(token.is_valid());
  test_support::ScratchDir scratch;
  LaunchOptions options;
  options.as_user = token.get();

  const OwnedHandle process = LaunchProcess(
      CommandLineArgs(scratch.Append(L"absent.exe").value()), options);
  EXPECT_FALSE(process.is_valid());
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace kit
