#include "installer/util/operations/elevated_run_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "kit/testing/fake_shell_execute_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/testing/test_programs_win.h"
#include "kit/win/shell_execute.h"

namespace installer {
namespace {

// Under Wine "runas" starts the program at once, without a prompt.
TEST(ExecuteExeAsAdminTest, RunsTheProgramAndReadsItsExitCode) {
  kit::test_support::ScratchDir scratch;
  const kit::PathName folder = scratch.Append(L"with blank");
  ASSERT_TRUE(::CreateDirectoryW(folder.value().c_str(), nullptr));
  const kit::PathName program = folder.Append(L"exit code.exe");
  ASSERT_TRUE(
      ::CopyFileW(kit::test_support::ExitCodeProgramPath().value().c_str(),
                  program.value().c_str(), TRUE));
  kit::CommandLineArgs command_line(program.value());
  command_line.AppendArgument(L"37");

  kit::test_support::FakeShellExecute recorder;
  kit::ScopedShellExecuteOverride override(&recorder);
  DWORD exit_code = 0;
  ASSERT_TRUE(ExecuteExeAsAdmin(command_line, &exit_code));
  EXPECT_EQ(exit_code, 37u);
  ASSERT_EQ(recorder.calls().size(), 1u);
  const kit::test_support::FakeShellExecute::Call& call = recorder.calls()[0];
  EXPECT_EQ(call.verb, L"runas");
  EXPECT_EQ(call.file, program.value());
  EXPECT_EQ(call.parameters, L"37");
  EXPECT_EQ(call.mask, static_cast<ULONG>(SEE_MASK_NOCLOSEPROCESS));
  EXPECT_EQ(call.show, SW_SHOW);
  EXPECT_TRUE(call.has_owner_window);
}

TEST(ExecuteExeAsAdminTest, ADeclinedPromptLeavesTheExitCodeUntouched) {
  kit::test_support::FakeShellExecute declining;
  declining.Decline();
  kit::ScopedShellExecuteOverride override(&declining);
  DWORD exit_code = 12345;
  EXPECT_FALSE(ExecuteExeAsAdmin(
      kit::CommandLineArgs(kit::test_support::ExitCodeProgramPath().value()),
      &exit_code));
  EXPECT_EQ(exit_code, 12345u);
  EXPECT_EQ(declining.calls().size(), 1u);
}

TEST(ExecuteExeAsAdminTest, ParametersAreTheCommandLineAfterItsProgram) {
  struct Case {
    std::wstring command_line;
    std::wstring parameters;
  };
  const Case cases[] = {
      {L"\"C:\\Program Files\\a b\\setup.exe\" --system-level x",
       L"--system-level x"},
      {L"C:\\a\\setup.exe", L""},
      {L"\"C:\\a\\setup.exe\"   --flag=\"va lue\"  \"an arg\"  ",
       L"--flag=\"va lue\" \"an arg\""},
  };
  for (const Case& c : cases) {
    kit::test_support::FakeShellExecute declining;
    declining.Decline();
    kit::ScopedShellExecuteOverride override(&declining);
    EXPECT_FALSE(ExecuteExeAsAdmin(
        kit::CommandLineArgs::FromString(c.command_line), nullptr));
    ASSERT_EQ(declining.calls().size(), 1u);
    EXPECT_EQ(declining.calls()[0].parameters, c.parameters);
    EXPECT_EQ(declining.calls()[0].file,
              kit::CommandLineArgs::FromString(c.command_line).program());
  }
}

}  // namespace
}  // namespace installer
