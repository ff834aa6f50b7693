// The crash layer end to end: a test program that starts crash reporting and
// then crashes (or dumps and lives on) is run in a job of its own, so that
// its handler can be seen to end with it.
#include "kit/crash/crash_reporting_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "kit/command_line_args.h"
#include "kit/crash/report_files_win.h"
#include "kit/crash/report_text.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/directory_walker.h"
#include "kit/win/file_util.h"
#include "kit/win/owned_handle.h"

namespace kit {
namespace {

// Only a hang reaches it: a run with its dump takes seconds, even on a busy
// machine under Wine, and ctest ends a test at 300 s.
constexpr DWORD kTimeoutMs = 240 * 1000;
constexpr uint32_t kThreadListStream = 3;
constexpr uint32_t kModuleListStream = 4;
constexpr uint32_t kExceptionStream = 6;

class CrashReportingTest : public ::testing::Test {
 protected:
  // Runs the crash program with `switches` and returns its exit code, once
  // every process of its job (its handler too) has ended.
  // `directory`, when given, is its current directory.
  DWORD RunCrashProgram(
      const std::vector<std::pair<std::string, std::wstring>>& switches,
      const PathName& directory = PathName()) {
    CommandLineArgs command_line(KESTRAV_CRASH_PROGRAM);
    command_line.AppendSwitch("dump-dir", dump_dir().value());
    for (const auto& [name, value] : switches)
      command_line.AppendSwitch(name, value);
    std::wstring text = command_line.ToString();
    OwnedHandle job(::CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    EXPECT_TRUE(::SetInformationJobObject(
        job.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits)));
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessW(
            nullptr, text.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
            nullptr, directory.empty() ? nullptr : directory.value().c_str(),
            &startup, &info)) {
      ADD_FAILURE() << "not started: " << ::GetLastError();
      return 0;
    }
    OwnedHandle process(info.hProcess);
    OwnedHandle thread(info.hThread);
    EXPECT_TRUE(::AssignProcessToJobObject(job.get(), process.get()));
    ::ResumeThread(thread.get());
    EXPECT_EQ(::WaitForSingleObject(process.get(), kTimeoutMs), WAIT_OBJECT_0);
    DWORD exit_code = 0;
    EXPECT_TRUE(::GetExitCodeProcess(process.get(), &exit_code));
    EXPECT_TRUE(JobEmpties(job.get())) << "a process of the job lives on";
    return exit_code;
  }

  // The handler waits on its client, so it ends soon after the client;
  // the bound only keeps a broken handler from hanging the test.
  static bool JobEmpties(HANDLE job) {
    for (DWORD waited = 0; waited < kTimeoutMs; waited += 20) {
      JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
      if (!::QueryInformationJobObject(job, JobObjectBasicAccountingInformation,
                                       &accounting, sizeof(accounting),
                                       nullptr)) {
        return false;
      }
      if (accounting.ActiveProcesses == 0) return true;
      ::Sleep(20);
    }
    return false;
  }

  PathName dump_dir() const { return scratch_.path().Append(L"dumps"); }

  std::vector<PathName> Reports() const {
    std::vector<PathName> reports;
    DirectoryWalker walker(dump_dir().Append(kCrashReportsDirName), false,
                           DirectoryWalker::DIRECTORIES);
    for (PathName dir = walker.Next(); !dir.empty(); dir = walker.Next())
      reports.push_back(dir);
    return reports;
  }

  static std::string Read(const PathName& path) {
    std::string data;
    EXPECT_TRUE(ReadFileHead(path, 64 * 1024 * 1024, &data)) << path.value();
    return data;
  }

  static std::string Describe(const PathName& report, const std::string& name) {
    for (const auto& [key, value] :
         ParseReportText(Read(report.Append(kReportDescriptionFileName)))) {
      if (key == name) return value;
    }
    return "(none)";
  }

  test_support::ScratchDir scratch_;
};

uint32_t Load32(const std::string& data, size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, data.data() + offset, sizeof(value));
  return value;
}

// A minidump begins with "MDMP" and a directory of streams that all lie
// within the file; it lists the process's threads and modules, and
// `exception_code` is what its exception stream holds.
void ExpectValidMinidump(const std::string& dump, uint32_t exception_code) {
  ASSERT_GE(dump.size(), 32u);
  ASSERT_EQ(dump.substr(0, 4), "MDMP");
  const uint32_t streams = Load32(dump, 8);
  const uint32_t directory = Load32(dump, 12);
  ASSERT_GT(streams, 0u);
  ASSERT_LE(uint64_t{directory} + 12ull * streams, dump.size());
  bool found_exception = false;
  uint32_t threads = 0;
  uint32_t modules = 0;
  for (uint32_t i = 0; i < streams; ++i) {
    const size_t entry = directory + 12 * i;
    const uint32_t type = Load32(dump, entry);
    const uint32_t size = Load32(dump, entry + 4);
    const uint32_t rva = Load32(dump, entry + 8);
    EXPECT_LE(uint64_t{rva} + size, dump.size()) << "stream " << type;
    if (type == kExceptionStream && size >= 12) {
      found_exception = true;
      // The thread id, alignment, then the exception record's code.
      EXPECT_EQ(Load32(dump, rva + 8), exception_code);
    }
    // Each list begins with its count.
    if (type == kThreadListStream && size >= 4) threads = Load32(dump, rva);
    if (type == kModuleListStream && size >= 4) modules = Load32(dump, rva);
  }
  EXPECT_TRUE(found_exception);
  EXPECT_GE(threads, 1u);
  // The program and the system's libraries it runs on.
  EXPECT_GE(modules, 2u);
}

struct CrashCase {
  const char* mode;
  DWORD exit_code;
  // Started in the background, the crash comes before the handler serves.
  bool in_background = false;
};

// Names the case in test listings.
void PrintTo(const CrashCase& c, std::ostream* os) {
  *os << c.mode << (c.in_background ? " in the background" : "");
}

class CrashReportingCrashTest
    : public CrashReportingTest,
      public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashReportingCrashTest, LeavesOneWholeReportAndNoHandler) {
  const PathName attachment = scratch_.path().Append(L"setup.log");
  ASSERT_TRUE(WriteWholeFile(attachment, "the log so far\n"));
  std::vector<std::pair<std::string, std::wstring>> switches = {
      {"crash", ASCIIToWide(GetParam().mode)},
      {"attachment", attachment.value()},
      {"key-value", L"a value longer than sixteen bytes"}};
  if (GetParam().in_background)
    switches.emplace_back("start-in-background", L"");
  const DWORD exit_code = RunCrashProgram(switches);
  EXPECT_EQ(exit_code, GetParam().exit_code);
  EXPECT_NE(exit_code, 0u);

  const std::vector<PathName> reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  const PathName& report = reports[0];
  ExpectValidMinidump(Read(report.Append(kMinidumpFileName)),
                      GetParam().exit_code);
  EXPECT_EQ(Read(report.Append(kCrashKeysFileName)),
            "test-key=a value longer t\n");
  EXPECT_EQ(Read(report.Append(kAttachmentsDirName).Append(L"1-setup.log")),
            "the log so far\n");
  EXPECT_EQ(Describe(report, "product"), "CrashTest");
  EXPECT_EQ(Describe(report, "version"), "1.2.3.4");
  EXPECT_EQ(Describe(report, "process-type"), "crash-test");
  EXPECT_EQ(Describe(report, "lives-on"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashReportingCrashTest,
    ::testing::Values(CrashCase{"access-violation", EXCEPTION_ACCESS_VIOLATION},
                      CrashCase{"abort", kAbortExceptionCode},
                      CrashCase{"throw", kTerminateExceptionCode},
                      CrashCase{"access-violation", EXCEPTION_ACCESS_VIOLATION,
                                /*in_background=*/true}),
    [](const auto& info) {
      std::string name = info.param.mode;
      for (char& c : name) {
        if (c == '-') c = '_';
      }
      return info.param.in_background ? name + "_in_background" : name;
    });

TEST_F(CrashReportingTest, LargerDumpsAreWholeMinidumpsToo) {
  EXPECT_EQ(
      RunCrashProgram({{"crash", L"access-violation"}, {"larger-dumps", L""}}),
      static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
  ASSERT_EQ(Reports().size(), 1u);
  ExpectValidMinidump(Read(Reports()[0].Append(kMinidumpFileName)),
                      EXCEPTION_ACCESS_VIOLATION);
}

TEST_F(CrashReportingTest, ASitesSecondDumpWithinADayIsSkippedEvenByAnother) {
  const std::pair<std::string, std::wstring> metrics = {
      "metrics-dir", scratch_.path().value()};
  EXPECT_EQ(RunCrashProgram({{"crash", L"dump"}, metrics}), 20u);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Describe(Reports()[0], "lives-on"), "1");
  ExpectValidMinidump(Read(Reports()[0].Append(kMinidumpFileName)), 0x60000001);

  // Another process, the same site, the same day.
  EXPECT_EQ(RunCrashProgram({{"crash", L"dump"}, metrics}), 21u);
  EXPECT_EQ(Reports().size(), 1u);

  // A day and an hour later by the clock seam.
  EXPECT_EQ(
      RunCrashProgram({{"crash", L"dump"}, {"hours-later", L"25"}, metrics}),
      20u);
  const std::vector<PathName> reports = Reports();
  ASSERT_EQ(reports.size(), 2u);
  // Each report written is counted where the client keeps its metrics.
  const std::string counted =
      Read(scratch_.path().Append(L"crash_metrics.txt"));
  for (const PathName& report : reports) {
    EXPECT_NE(
        counted.find("report=" + WideToUTF8(report.BaseName().value()) + "\n"),
        std::string::npos)
        << counted;
  }
  EXPECT_EQ(std::count(counted.begin(), counted.end(), '\n'), 2);
}

// The handler lives as long as its client; started in the client's current
// directory it would hold that folder, and an uninstall run from inside its
// install could not delete it.
TEST_F(CrashReportingTest, TheHandlerHoldsNoFolderOfItsClient) {
  const PathName start = scratch_.path().Append(L"Installer");
  ASSERT_TRUE(CreateDirectoryAndGetError(start, nullptr));
  EXPECT_EQ(RunCrashProgram({{"crash", L"remove-start-folder"}}, start), 30u);
  EXPECT_FALSE(PathExists(start));
}

// Asked for at once, before a handler started in the background serves, a
// dump is taken once it does.
TEST_F(CrashReportingTest, ADumpBeforeABackgroundHandlerServesIsTaken) {
  EXPECT_EQ(RunCrashProgram({{"crash", L"dump"}, {"start-in-background", L""}}),
            20u);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Describe(Reports()[0], "lives-on"), "1");
  ExpectValidMinidump(Read(Reports()[0].Append(kMinidumpFileName)), 0x60000001);
}

// A handler that cannot start refuses the start in the foreground; in the
// background the start goes on and the report fails.
TEST_F(CrashReportingTest, AHandlerThatCannotStartFailsTheStartOrTheReport) {
  const std::wstring missing = scratch_.path().Append(L"missing.exe").value();
  EXPECT_EQ(RunCrashProgram({{"crash", L"dump"}, {"handler", missing}}), 90u);
  EXPECT_EQ(RunCrashProgram({{"crash", L"dump"},
                             {"handler", missing},
                             {"start-in-background", L""}}),
            21u);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CrashReportingTest, TheDisableSwitchKeepsReportingOff) {
  EXPECT_EQ(RunCrashProgram({{"crash", L"dump"}, {"disable-breakpad", L""}}),
            90u);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CrashReportingTest, NothingIsDumpedBeforeReportingStarts) {
  EXPECT_FALSE(DumpWithoutCrashing());
}

TEST_F(CrashReportingTest, AHandlerWithoutAClientEndsAtOnce) {
  test_support::ScopedLogCapture log;
  const std::wstring cases[] = {
      L"x.exe --type=crashpad-handler",
      L"x.exe --type=crashpad-handler --crash-client=12x",
      L"x.exe --type=renderer --crash-client=4",
      // A process id that names no process.
      L"x.exe --type=crashpad-handler --crash-client=4294967292",
  };
  for (const std::wstring& command_line : cases) {
    EXPECT_EQ(
        RunAsCrashHandler(CommandLineArgs::FromString(command_line), PathName(),
                          kProcessTypeSwitch, kUserDataDirSwitch),
        1);
  }
}

}  // namespace
}  // namespace kit
