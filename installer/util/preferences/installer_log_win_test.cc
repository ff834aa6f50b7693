#include "installer/util/preferences/installer_log_win.h"

#include <gtest/gtest.h>
#include <windows.h>
// psapi.h needs the types of windows.h.
#include <psapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "installer/util/testing/fault_injecting_file_system_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_event_trace_win.h"
#include "kit/testing/fake_user_rights.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using kit::test_support::ScratchDir;
using test_support::FaultInjectingFileSystem;
using test_support::ReadTestFile;
using test_support::WriteTestFile;

// Wine 8 forgets a delete-on-close mark when the file is renamed, so the
// moved-aside log stays there after the close; Windows deletes it.
bool SystemDeletesMovedFilesOnClose() {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"),
                          "wine_get_version") == nullptr;
}

// Bytes that differ from position to position, so a tail taken from the wrong
// offset shows.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

InitialPreferences PreferencesFromSwitches(
    const std::vector<std::wstring>& switches) {
  std::vector<std::wstring> argv = {L"setup.exe"};
  argv.insert(argv.end(), switches.begin(), switches.end());
  InitialPreferences preferences;
  preferences.Initialize(
      kit::CommandLineArgs::FromArgv(argv),
      [](const kit::PathName&, std::string*) {
        return PreferencesFileRead::kMissing;
      },
      [](std::string_view) { return std::string(); });
  return preferences;
}

TEST(InstallerLogPathTest, AdministratorsLogInTheSystemsTemporaryDirectory) {
  ScratchDir scratch;
  const kit::PathName user_temp = scratch.Append(L"user");
  const kit::PathName system_temp = scratch.Append(L"system");
  kit::ScopedPathOverride user(kit::GetPathLookup(), kit::PATH_TEMP_DIR,
                               user_temp);
  kit::ScopedPathOverride system(kit::GetPathLookup(), kit::PATH_SYSTEM_TEMP,
                                 system_temp);
  kit::test_support::FakeUserRights rights(false);
  kit::ScopedUserRightsOverride rights_override(&rights);
  InitialPreferences none;
  EXPECT_EQ(GetInstallerLogPath(none),
            user_temp.Append(L"treskon_installer.log"));
  rights.set_is_admin(true);
  EXPECT_EQ(GetInstallerLogPath(none),
            system_temp.Append(L"treskon_installer.log"));
  // An empty "log_file" is no choice at all.
  InitialPreferences empty;
  ASSERT_TRUE(empty.Parse(R"({"distribution": {"log_file": ""}})"));
  EXPECT_EQ(GetInstallerLogPath(empty),
            system_temp.Append(L"treskon_installer.log"));
  const InitialPreferences chosen =
      PreferencesFromSwitches({L"--log-file=C:\\logs\\setup.log"});
  EXPECT_EQ(GetInstallerLogPath(chosen).value(), L"C:\\logs\\setup.log");
}

class TruncateInstallerLogTest : public ::testing::Test {
 protected:
  kit::PathName log() const {
    return scratch_.Append(L"treskon_installer.log");
  }
  kit::PathName moved() const {
    return scratch_.Append(L"treskon_installer.log.tmp");
  }

  ScratchDir scratch_;
};

TEST_F(TruncateInstallerLogTest, SizesDecideBetweenKeepingAndCuttingToTheTail) {
  const struct {
    size_t size;
    TruncateResult result;
  } cases[] = {
      {0, TruncateResult::kUntouched},
      {1048576, TruncateResult::kUntouched},
      {1048577, TruncateResult::kTruncated},
      {2000000, TruncateResult::kTruncated},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.size);
    const std::string bytes = Pattern(entry.size);
    WriteTestFile(log(), bytes);
    EXPECT_EQ(TruncateInstallerLog(log()), entry.result);
    const std::string after = ReadTestFile(log());
    if (entry.result == TruncateResult::kUntouched) {
      EXPECT_TRUE(after == bytes);
    } else {
      ASSERT_EQ(after.size(), 524288u);
      EXPECT_TRUE(after == bytes.substr(bytes.size() - 524288));
      if (SystemDeletesMovedFilesOnClose()) {
        EXPECT_FALSE(kit::PathExists(moved()));
      }
    }
  }
}

TEST_F(TruncateInstallerLogTest, AMissingLogIsLeftAlone) {
  EXPECT_EQ(TruncateInstallerLog(log()), TruncateResult::kUntouched);
  EXPECT_FALSE(kit::PathExists(log()));
}

TEST_F(TruncateInstallerLogTest, ALogThatCannotBeOpenedIsDeleted) {
  WriteTestFile(log(), Pattern(2000000));
  // Another process writes the log and lets nobody read it, but lets it be
  // deleted.
  HANDLE holder = ::CreateFileW(log().value().c_str(), GENERIC_WRITE,
                                FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(TruncateInstallerLog(log()), TruncateResult::kDeleted);
  ::CloseHandle(holder);
  EXPECT_FALSE(kit::PathExists(log()));
  EXPECT_FALSE(kit::PathExists(moved()));
}

TEST_F(TruncateInstallerLogTest, AFailedMoveDeletesTheLog) {
  WriteTestFile(log(), Pattern(2000000));
  FaultInjectingFileSystem file_system;
  FaultInjectingFileSystem::Fault fault;
  fault.op = FaultInjectingFileSystem::Op::kMove;
  file_system.AddFault(fault);
  {
    ScopedFileSystemOverride file_system_override(&file_system);
    EXPECT_EQ(TruncateInstallerLog(log()), TruncateResult::kDeleted);
  }
  const auto moves = file_system.CallsOf(FaultInjectingFileSystem::Op::kMove);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].path, log());
  EXPECT_EQ(moves[0].other, moved());
  EXPECT_FALSE(kit::PathExists(log()));
  EXPECT_FALSE(kit::PathExists(moved()));
}

TEST_F(TruncateInstallerLogTest, MemoryHoldsOnlyTheTailOfAHugeLog) {
  // Four gibibytes of hole with a marked end: larger than any int offset.
  constexpr int64_t kSize = int64_t{4} << 30;
  const std::string end = Pattern(4096);
  {
    kit::OpenedFile file(
        log(), kit::OpenedFile::FLAG_CREATE | kit::OpenedFile::FLAG_WRITE);
    // A sparse file, where the system offers one, needs no disk for the hole.
    DWORD returned = 0;
    ::DeviceIoControl(file.handle(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0,
                      &returned, nullptr);
    ASSERT_TRUE(file.SetLength(kSize));
    ASSERT_EQ(file.Write(kSize - 4096, end.data(), 4096), 4096);
  }
  PROCESS_MEMORY_COUNTERS before = {sizeof(before)};
  ASSERT_TRUE(
      ::GetProcessMemoryInfo(::GetCurrentProcess(), &before, sizeof(before)));
  EXPECT_EQ(TruncateInstallerLog(log()), TruncateResult::kTruncated);
  PROCESS_MEMORY_COUNTERS after = {sizeof(after)};
  ASSERT_TRUE(
      ::GetProcessMemoryInfo(::GetCurrentProcess(), &after, sizeof(after)));
  EXPECT_LT(after.PeakWorkingSetSize - before.PeakWorkingSetSize, 8u << 20);
  const std::string tail = ReadTestFile(log());
  ASSERT_EQ(tail.size(), 524288u);
  EXPECT_EQ(tail.substr(0, 524288 - 4096), std::string(524288 - 4096, '\0'));
  EXPECT_TRUE(tail.substr(524288 - 4096) == end);
  kit::RemoveFile(moved());
}

// Logging starts once per process, so each start runs in a child process:
// this test binary again, running only InstallerLoggingChildTest with the
// scenario and a directory in its environment.
constexpr wchar_t kScenarioVariable[] = L"KESTRAV_INSTALLER_LOGGING_SCENARIO";
constexpr wchar_t kDirectoryVariable[] = L"KESTRAV_INSTALLER_LOGGING_DIR";

DWORD RunChild(const wchar_t* scenario, const kit::PathName& directory) {
  wchar_t program[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return ~0u;
  std::wstring command = kit::CommandLineArgs::QuoteArgument(program) +
                         L" --gtest_filter=InstallerLoggingChildTest.*";
  ::SetEnvironmentVariableW(kScenarioVariable, scenario);
  ::SetEnvironmentVariableW(kDirectoryVariable, directory.value().c_str());
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION process = {};
  const BOOL started =
      ::CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0,
                       nullptr, nullptr, &startup, &process);
  ::SetEnvironmentVariableW(kScenarioVariable, nullptr);
  ::SetEnvironmentVariableW(kDirectoryVariable, nullptr);
  if (!started) return ~0u;
  DWORD exit_code = ~0u;
  if (::WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0)
    ::GetExitCodeProcess(process.hProcess, &exit_code);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  return exit_code;
}

std::wstring ChildVariable(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(value, length)
                                         : std::wstring();
}

TEST(InstallerLoggingChildTest, Run) {
  const std::wstring scenario = ChildVariable(kScenarioVariable);
  const kit::PathName dir(ChildVariable(kDirectoryVariable));
  if (scenario.empty()) GTEST_SKIP() << "run by InstallerLoggingTest";
  // The sink keeps the event tracing it registered with for good.
  auto* trace = new kit::test_support::FakeEventTrace();
  trace->set_listening_level(5);
  kit::ScopedEventTraceOverride trace_override(trace);
  if (scenario == L"once") {
    InitInstallerLogging(PreferencesFromSwitches(
        {L"--log-file=" + dir.Append(L"first.log").value()}));
    LOG(ERROR) << "first start";
    VLOG(1) << "verbose after the first start";
    InitInstallerLogging(PreferencesFromSwitches(
        {L"--log-file=" + dir.Append(L"second.log").value(),
         L"--verbose-logging"}));
    LOG(ERROR) << "second start";
    VLOG(1) << "verbose after the second start";
    ASSERT_EQ(trace->registered().size(), 1u);
    EXPECT_EQ(std::memcmp(&trace->registered()[0], &kInstallerLogProvider,
                          sizeof(GUID)),
              0);
    ASSERT_EQ(trace->events().size(), 2u);
    EXPECT_NE(trace->events()[1].text.find(L"second start"),
              std::wstring::npos);
  } else if (scenario == L"verbose") {
    InitInstallerLogging(PreferencesFromSwitches(
        {L"--log-file=" + dir.Append(L"verbose.log").value(),
         L"--verbose-logging"}));
    VLOG(1) << "a verbose line";
    VLOG(2) << "too verbose";
  } else if (scenario == L"disabled") {
    InitInstallerLogging(PreferencesFromSwitches(
        {L"--log-file=" + dir.Append(L"big.log").value(),
         L"--disable-logging"}));
    LOG(ERROR) << "not in the file";
    EXPECT_TRUE(trace->registered().empty());
  } else {
    FAIL() << "unknown scenario";
  }
}

TEST(InstallerLoggingTest, OnlyTheFirstStartCountsAndLogsFromErrorUp) {
  ScratchDir scratch;
  ASSERT_EQ(RunChild(L"once", scratch.path()), 0u);
  const std::string first = ReadTestFile(scratch.Append(L"first.log"));
  EXPECT_NE(first.find(":ERROR:installer_log_win_test.cc:"), std::string::npos);
  EXPECT_NE(first.find("] first start\n"), std::string::npos);
  EXPECT_NE(first.find("] second start\n"), std::string::npos);
  EXPECT_EQ(first.find("verbose"), std::string::npos);
  EXPECT_FALSE(kit::PathExists(scratch.Append(L"second.log")));
}

TEST(InstallerLoggingTest, VerboseLoggingAdmitsVerboseOne) {
  ScratchDir scratch;
  ASSERT_EQ(RunChild(L"verbose", scratch.path()), 0u);
  const std::string text = ReadTestFile(scratch.Append(L"verbose.log"));
  EXPECT_NE(text.find("] a verbose line\n"), std::string::npos);
  EXPECT_EQ(text.find("too verbose"), std::string::npos);
}

TEST(InstallerLoggingTest, DisabledLoggingCreatesAndTruncatesNothing) {
  ScratchDir scratch;
  const std::string bytes = Pattern(2000000);
  WriteTestFile(scratch.Append(L"big.log"), bytes);
  ASSERT_EQ(RunChild(L"disabled", scratch.path()), 0u);
  EXPECT_TRUE(ReadTestFile(scratch.Append(L"big.log")) == bytes);
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE find = ::FindFirstFileW(scratch.Append(L"*").value().c_str(), &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  do {
    if (found.cFileName[0] != L'.') names.emplace_back(found.cFileName);
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
  EXPECT_EQ(names, std::vector<std::wstring>{L"big.log"});
}

}  // namespace
}  // namespace installer
