#include "kit/win/launch_process.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kit/string_conversions.h"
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

// Starts the reporting program with `options` and the switch "record-file"
// (plus "event-handle" when a handle is inherited), waits for it and hands
// back its report.
std::string LaunchAndReport(const test_support::ScratchDir& scratch,
                            LaunchOptions options) {
  const PathName report = scratch.Append(L"report.txt");
  CommandLineArgs command_line(test_support::LaunchReportProgramPath().value());
  command_line.AppendSwitch("record-file", report.value());
  if (options.handle_to_inherit != nullptr) {
    command_line.AppendSwitch("event-handle",
                              std::to_wstring(reinterpret_cast<uintptr_t>(
                                  options.handle_to_inherit)));
  }
  options.wait = true;
  const OwnedHandle process = LaunchProcess(command_line, options);
  EXPECT_TRUE(process.is_valid());
  // Waiting was the launch's job: the process has ended on return.
  EXPECT_EQ(::WaitForSingleObject(process.get(), 0), WAIT_OBJECT_0);
  std::ifstream file(std::filesystem::path(report.value()), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(LaunchProcessTest, TheDefaultsShowTheWindowAsUsualInTheCallersDirectory) {
  test_support::ScratchDir scratch;
  wchar_t directory[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, directory);
  EXPECT_EQ(LaunchAndReport(scratch, {}),
            "show=default\nfeedback_off=0\ndirectory=" + WideToUTF8(directory) +
                "\nin_job=0\n");
}

TEST(LaunchProcessTest, HiddenWithoutBusyCursorInTheGivenDirectory) {
  test_support::ScratchDir scratch;
  LaunchOptions options;
  options.start_hidden = true;
  options.feedback_cursor_off = true;
  options.current_directory = scratch.path();
  EXPECT_EQ(LaunchAndReport(scratch, options),
            "show=0\nfeedback_off=1\ndirectory=" +
                WideToUTF8(scratch.path().value()) + "\nin_job=0\n");
}

TEST(LaunchProcessTest, TheChildInheritsTheOneHandleItIsGiven) {
  test_support::ScratchDir scratch;
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  const OwnedHandle event(
      ::CreateEventW(&inheritable, /*bManualReset=*/TRUE, FALSE, nullptr));
  ASSERT_TRUE(event.is_valid());
  LaunchOptions options;
  options.handle_to_inherit = event.get();
  const std::string report = LaunchAndReport(scratch, options);
  EXPECT_NE(report.find("\nevent=1\n"), std::string::npos) << report;
  EXPECT_EQ(::WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
}

TEST(LaunchProcessTest, AnotherInheritableHandleStaysBehind) {
  test_support::ScratchDir scratch;
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  const OwnedHandle given(::CreateEventW(&inheritable, TRUE, FALSE, nullptr));
  const OwnedHandle other(::CreateEventW(&inheritable, TRUE, FALSE, nullptr));
  ASSERT_TRUE(given.is_valid());
  ASSERT_TRUE(other.is_valid());
  // The child is told the other handle's value; only the given one crosses.
  const PathName report = scratch.Append(L"report.txt");
  CommandLineArgs command_line(test_support::LaunchReportProgramPath().value());
  command_line.AppendSwitch("record-file", report.value());
  command_line.AppendSwitch(
      "event-handle",
      std::to_wstring(reinterpret_cast<uintptr_t>(other.get())));
  LaunchOptions options;
  options.handle_to_inherit = given.get();
  options.wait = true;
  ASSERT_TRUE(LaunchProcess(command_line, options).is_valid());
  EXPECT_NE(::WaitForSingleObject(other.get(), 0), WAIT_OBJECT_0);
}

// The job is joined by a death-test child, a process of its own, so that no
// later test runs inside it; the child's exit code carries the verdict. A job
// forbids break-away unless its limits allow it. (Leaving a job that allows
// it is not shown here: Wine answers the query of a job's limits with none
// set, so the program stays in the job.)
void StartInsideAJobThatForbidsBreakAwayAndExit() {
  // The job lives on with the process.
  const HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr ||
      !::AssignProcessToJobObject(job, ::GetCurrentProcess())) {
    std::exit(10);
  }
  test_support::ScratchDir scratch;
  LaunchOptions options;
  options.break_away_from_job = true;
  const std::string report = LaunchAndReport(scratch, options);
  std::exit(report.find("\nin_job=1\n") != std::string::npos ? 0 : 11);
}

TEST(LaunchProcessTest, BreakAwayIsLeftOffInAJobThatForbidsIt) {
  EXPECT_EXIT(StartInsideAJobThatForbidsBreakAwayAndExit(),
              testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kit
