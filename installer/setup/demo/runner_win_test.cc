// The runner started as a script starts it: its output is what the script
// reads.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/scratch_dir.h"
#include "kit/testing/test_programs_win.h"

namespace installer {
namespace {

const wchar_t kRunner[] =
    KESTRAV_BINARY_DIR L"\\installer\\setup\\demo\\runner.exe";

struct RunnerRun {
  DWORD exit_code = 0;
  std::string output;
};

// Runs the runner with `arguments`, its standard output and error in a file.
RunnerRun RunRunner(const kit::test_support::ScratchDir& scratch,
                    const std::wstring& arguments) {
  const kit::PathName output_path = scratch.Append(L"output.txt");
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  HANDLE output =
      ::CreateFileW(output_path.value().c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                    &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(output, INVALID_HANDLE_VALUE);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process = {};
  std::wstring command = L"\"" + std::wstring(kRunner) + L"\" " + arguments;
  RunnerRun run;
  if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0,
                       nullptr, nullptr, &startup, &process)) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::GetExitCodeProcess(process.hProcess, &run.exit_code);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
  } else {
    ADD_FAILURE() << "the runner did not start: " << ::GetLastError();
  }
  ::CloseHandle(output);
  HANDLE file =
      ::CreateFileW(output_path.value().c_str(), GENERIC_READ, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read) {
    run.output.append(buffer, read);
  }
  ::CloseHandle(file);
  return run;
}

std::wstring Quoted(const kit::PathName& path) {
  return L"\"" + path.value() + L"\"";
}

TEST(RunnerTest, PrintsTheWholeExitCode) {
  kit::test_support::ScratchDir scratch;
  // 0xC0000135: the host would see only its low byte, 0x35.
  const RunnerRun run =
      RunRunner(scratch, Quoted(kit::test_support::ExitCodeProgramPath()) +
                             L" 3221225781");
  EXPECT_EQ(run.exit_code, 0u);
  EXPECT_EQ(run.output.find("exit code: 3221225781 (0xC0000135)\n"), 0u)
      << run.output;
  EXPECT_NE(run.output.find("\npeak working set: "), std::string::npos)
      << run.output;
}

TEST(RunnerTest, PrintsThePeakOfAProgramThatRuns) {
  kit::test_support::ScratchDir scratch;
  const RunnerRun run = RunRunner(
      scratch, Quoted(kit::test_support::StayRunningProgramPath()) + L" 300");
  EXPECT_EQ(run.output.find("exit code: 0 (0x00000000)\n"), 0u) << run.output;
  const size_t at = run.output.find("\npeak working set: ");
  ASSERT_NE(at, std::string::npos) << run.output;
  const unsigned long kib =
      std::strtoul(run.output.c_str() + at + sizeof("\npeak working set: ") - 1,
                   nullptr, 10);
  EXPECT_GT(kib, 0u) << run.output;
}

TEST(RunnerTest, StartsACommandFileExactlyAsStored) {
  kit::test_support::ScratchDir scratch;
  const kit::PathName record = scratch.Append(L"record.txt");
  // Quotes and a backslash before a quote: the child must get them as they
  // stand in the file.
  const std::wstring command =
      Quoted(kit::test_support::RecordCommandLineProgramPath()) +
      L" --record-file=" + Quoted(record) + L" \"a b\\\\\" --x=\"y\"";
  const std::string stored = kit::WideToUTF8(command) + "\r\n";
  const kit::PathName file = scratch.Append(L"command.txt");
  HANDLE handle = ::CreateFileW(file.value().c_str(), GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  ::WriteFile(handle, stored.data(), static_cast<DWORD>(stored.size()),
              &written, nullptr);
  ::CloseHandle(handle);

  const RunnerRun run = RunRunner(scratch, L"--command-file=" + file.value());
  EXPECT_EQ(run.output.find("exit code: 0 (0x00000000)\n"), 0u) << run.output;

  HANDLE recorded =
      ::CreateFileW(record.value().c_str(), GENERIC_READ, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(recorded, INVALID_HANDLE_VALUE);
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(recorded, buffer, sizeof(buffer), &read, nullptr) && read) {
    text.append(buffer, read);
  }
  ::CloseHandle(recorded);
  EXPECT_NE(text.find(kit::WideToUTF8(command)), std::string::npos) << text;
}

std::string ReadAll(const kit::PathName& path) {
  HANDLE file =
      ::CreateFileW(path.value().c_str(), GENERIC_READ, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (file != INVALID_HANDLE_VALUE &&
         ::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read) {
    text.append(buffer, read);
  }
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  return text;
}

TEST(RunnerTest, StartsTheChildInTheGivenDirectory) {
  kit::test_support::ScratchDir scratch;
  const kit::PathName directory = scratch.Append(L"a b");
  ASSERT_TRUE(::CreateDirectoryW(directory.value().c_str(), nullptr));
  const kit::PathName record = scratch.Append(L"launch.txt");
  const RunnerRun run = RunRunner(
      scratch, L"\"--current-directory=" + directory.value() + L"\" " +
                   Quoted(kit::test_support::LaunchReportProgramPath()) +
                   L" --record-file=" + Quoted(record));
  EXPECT_EQ(run.output.find("exit code: 0 (0x00000000)\n"), 0u) << run.output;
  const std::string text = ReadAll(record);
  EXPECT_NE(
      text.find("\ndirectory=" + kit::WideToUTF8(directory.value()) + "\n"),
      std::string::npos)
      << text;
}

TEST(RunnerTest, RefusesNothingToRun) {
  kit::test_support::ScratchDir scratch;
  EXPECT_EQ(RunRunner(scratch, L"").exit_code, 2u);
  EXPECT_EQ(RunRunner(scratch, L"--command-file=" +
                                   scratch.Append(L"missing.txt").value())
                .exit_code,
            2u);
  EXPECT_EQ(
      RunRunner(scratch, Quoted(scratch.Append(L"missing.exe"))).exit_code, 3u);
}

}  // namespace
}  // namespace installer
