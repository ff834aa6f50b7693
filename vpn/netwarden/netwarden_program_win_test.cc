// The built netwarden program started from a prompt, and its test
// composition run by the system's service manager.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_details_win.h"
#include "kit/command_line_args.h"
#include "kit/crash/crash_reporting_win.h"
#include "kit/string_conversions.h"
#include "kit/testing/directory_link_win.h"
#include "kit/testing/scoped_test_service_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "vpn/common/testing/call_journal_win.h"
#include "vpn/common/testing/vpn_names_lock_win.h"
#include "vpn/common/testing/vpn_program_run_win.h"
#include "vpn/common/vpn_helper_service_names.h"

namespace vpn {
namespace {

using test_support::RunVpnProgram;
using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

std::string ReadLog(const kit::PathName& path) {
  std::ifstream in(std::filesystem::path(path.value()), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class NetwardenProgramTest : public ::testing::Test {
 protected:
  test_support::ProgramRun Run(const std::wstring& switches) {
    // Crash reporting stays off: these runs are about the command line.
    return RunVpnProgram(
        kit::PathName(KESTRAV_NETWARDEN_PROGRAM),
        L"--disable-breakpad --log-file=\"" + log_.value() + L"\" " + switches);
  }

  kit::test_support::ScratchDir scratch_;
  const kit::PathName log_ = scratch_.Append(L"netwarden.log");
};

TEST_F(NetwardenProgramTest, APositionalArgumentEndsTheProgramWithOne) {
  for (const wchar_t* argument : {L"console", L"/console"}) {
    SCOPED_TRACE(kit::WideToUTF8(argument));
    EXPECT_EQ(Run(argument).exit_code, 1);
    EXPECT_THAT(ReadLog(log_), HasSubstr("No positional parameters expected."));
  }
}

TEST_F(NetwardenProgramTest, FromAPromptWithoutConsoleTheServiceCannotConnect) {
  EXPECT_EQ(Run(L"").exit_code, 1063);
  EXPECT_THAT(ReadLog(log_),
              HasSubstr("Failed to connect to the service control manager: "
                        "0x427"));
}

TEST_F(NetwardenProgramTest, TheConsoleEndsWithZeroWhenTheHandlerSignalsExit) {
  EXPECT_EQ(Run(L"--console").exit_code, 0);
  EXPECT_THAT(ReadLog(log_), HasSubstr("SignalExit"));
}

// The composition as the service, under the channel's real service name.
class NetwardenServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The composition's names: it lies in the same tree as this test.
    install_modes::BuildPrimaryInstallInfo();
    name_ = GetVpnHelperServiceName();
    ::DeleteFileW(journal_path_.value().c_str());
  }
  void TearDown() override { install_modes::SetInstallDetails(nullptr); }

  // Runs the service until it reports RUNNING, then stops it; the
  // process's journal. The service's exit code must be 0.
  std::vector<std::string> StartAndStop(
      kit::test_support::ScopedTestService& service) {
    EXPECT_TRUE(service.installed());
    EXPECT_TRUE(service.StartAndWaitFor(SERVICE_RUNNING));
    const DWORD process_id = Status(service).dwProcessId;
    EXPECT_TRUE(service.Stop());
    EXPECT_TRUE(service.WaitFor(SERVICE_STOPPED));
    EXPECT_EQ(Status(service).dwWin32ExitCode, 0u);
    return test_support::ReadCallJournal(journal_path_, process_id);
  }

  static SERVICE_STATUS_PROCESS Status(
      const kit::test_support::ScopedTestService& service) {
    SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    SC_HANDLE handle =
        ::OpenServiceW(manager, service.name().c_str(), SERVICE_QUERY_STATUS);
    SERVICE_STATUS_PROCESS status = {};
    DWORD needed = 0;
    ::QueryServiceStatusEx(handle, SC_STATUS_PROCESS_INFO,
                           reinterpret_cast<BYTE*>(&status), sizeof(status),
                           &needed);
    ::CloseServiceHandle(handle);
    ::CloseServiceHandle(manager);
    return status;
  }

  // The profile directory the service's run journaled: the service manager's
  // environment is not the test's.
  static kit::PathName Profile(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      if (line.starts_with("profile "))
        return kit::PathName(kit::UTF8ToWide(line.substr(8)));
    }
    ADD_FAILURE() << "no profile in " << ::testing::PrintToString(lines);
    return kit::PathName();
  }

  kit::test_support::ScopedTestService::CommandLine CommandLine() const {
    return {kit::CommandLineArgs::QuoteArgument(composition_.value()) +
            L" --log-file=" +
            kit::CommandLineArgs::QuoteArgument(log_.value())};
  }

  test_support::VpnNamesLock lock_;
  kit::test_support::ScratchDir scratch_;
  const kit::PathName log_ = scratch_.Append(L"netwarden.log");
  const kit::PathName composition_{KESTRAV_NETWARDEN_COMPOSITION};
  const kit::PathName journal_path_ =
      composition_.DirName().Append(test_support::kCallJournalName);
  std::wstring name_;
};

TEST_F(NetwardenServiceTest, RunsUntilStoppedWithProtectedDumpsAndAQuickStop) {
  kit::test_support::ScopedTestService service(CommandLine(), name_);
  const std::vector<std::string> lines = StartAndStop(service);
  EXPECT_THAT(lines, Contains("dns-handler start"));
  // The dump folder, whether made now or by an earlier run, got the
  // protected access list.
  const std::string dumps =
      kit::WideToUTF8(Profile(lines).Append(L"Crashpad").value());
  const std::string sddl =
      kit::WideToUTF8(kit::kProtectedCrashDumpDirectorySddl);
  EXPECT_THAT(lines,
              AnyOf(Contains("acl CreateDirectory " + dumps + " " + sddl),
                    Contains("acl SetProtectedDacl " + dumps + " " + sddl)));

  // A stop sent as soon as the service takes one ends it: none is lost
  // between the RUNNING report and the loop.
  ASSERT_TRUE(service.Start());
  bool stop_taken = false;
  for (int i = 0; i < 1000 && !(stop_taken = service.Stop()); ++i) ::Sleep(1);
  EXPECT_TRUE(stop_taken);
  EXPECT_TRUE(service.WaitFor(SERVICE_STOPPED));
  EXPECT_EQ(Status(service).dwWin32ExitCode, 0u);
}

TEST_F(NetwardenServiceTest,
       ALinkPlantedAsItsProfileIsRefusedAndNothingGoesIn) {
  kit::test_support::ScopedTestService service(CommandLine(), name_);
  const kit::PathName profile = Profile(StartAndStop(service));
  ASSERT_FALSE(profile.empty());
  kit::RemoveTree(profile);
  const kit::PathName target = scratch_.Append(L"target");
  ASSERT_TRUE(::CreateDirectoryW(target.value().c_str(), nullptr));
  ASSERT_TRUE(kit::test_support::PlantDirectoryLink(profile, target));

  const std::vector<std::string> lines = StartAndStop(service);
  EXPECT_THAT(lines, Contains("dns-handler start"));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("Crashpad"))));
  EXPECT_THAT(ReadLog(log_), HasSubstr("Refusing crash dump directory that is "
                                       "a link"));
  EXPECT_THAT(ReadLog(log_), HasSubstr("refused: crash reporting stays off"));
  // Nothing was made through the link.
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(target.value())));
  // Windows removes the link; Wine leaves its host link behind, and each
  // test run starts from a prefix of its own.
  ::RemoveDirectoryW(profile.value().c_str());
}

}  // namespace
}  // namespace vpn
