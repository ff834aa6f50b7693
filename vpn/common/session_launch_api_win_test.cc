#include "vpn/common/session_launch_api_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/test_programs_win.h"
#include "kit/win/owned_handle.h"

namespace vpn {
namespace {

// The system's side, against the running test program: under Wine every
// process belongs to the one user, so the test's own token stands for a
// signed-in user's.
TEST(SystemSessionLaunchApiTest, ListsTheRunningProgram) {
  wchar_t path[MAX_PATH];
  ASSERT_NE(::GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  const std::wstring own_name = kit::PathName(path).BaseName().value();

  const std::vector<ProcessEntry> entries =
      GetSessionLaunchApi().ListProcesses();

  int found = 0;
  for (const ProcessEntry& entry : entries) {
    if (entry.id != ::GetCurrentProcessId()) continue;
    ++found;
    EXPECT_TRUE(kit::EqualsCaseInsensitiveASCII(entry.exe_file, own_name))
        << kit::WideToUTF8(entry.exe_file);
  }
  EXPECT_EQ(found, 1);
}

TEST(SystemSessionLaunchApiTest, AProcessThatIsGoneDoesNotOpen) {
  // Process ids are multiples of four; this one is never given out.
  EXPECT_FALSE(GetSessionLaunchApi().OpenProcess(0xFFFFFFF1));
}

TEST(SystemSessionLaunchApiTest, StartsAProgramWithAShellsToken) {
  SessionLaunchApi& api = GetSessionLaunchApi();
  kit::OwnedHandle process = api.OpenProcess(::GetCurrentProcessId());
  ASSERT_TRUE(process);
  kit::OwnedHandle token = api.OpenProcessToken(process.get());
  ASSERT_TRUE(token);

  kit::CommandLineArgs command(
      kit::test_support::ExitCodeProgramPath().value());
  command.AppendArgument(L"37");

  kit::OwnedHandle child = api.LaunchProcessAsUser(command, token.get());
  ASSERT_TRUE(child);
  ASSERT_EQ(::WaitForSingleObject(child.get(), INFINITE), WAIT_OBJECT_0);
  DWORD exit_code = 0;
  ASSERT_TRUE(::GetExitCodeProcess(child.get(), &exit_code));
  EXPECT_EQ(exit_code, 37u);
}

TEST(SystemSessionLaunchApiTest, AMissingProgramStartsNothing) {
  SessionLaunchApi& api = GetSessionLaunchApi();
  kit::OwnedHandle process = api.OpenProcess(::GetCurrentProcessId());
  ASSERT_TRUE(process);
  kit::OwnedHandle token = api.OpenProcessToken(process.get());
  ASSERT_TRUE(token);

  EXPECT_FALSE(api.LaunchProcessAsUser(
      kit::CommandLineArgs(L"C:\\no such directory\\tunnelkeep.exe"),
      token.get()));
}

}  // namespace
}  // namespace vpn
