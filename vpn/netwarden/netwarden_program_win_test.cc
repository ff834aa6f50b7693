// The built netwarden program started from a prompt, and its test
// composition run by the system's service manager.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_details_win.h"
#include "install_modes/testing/registry_writer_win.h"
#include "kit/command_line_args.h"
#include "kit/crash/crash_reporting_win.h"
#include "kit/string_conversions.h"
#include "kit/task/main_thread_executor.h"
#include "kit/task/run_loop.h"
#include "kit/testing/directory_link_win.h"
#include "kit/testing/scoped_test_service_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/registry_key.h"
#include "vpn/common/orvane_windows_service_watcher_win.h"
#include "vpn/common/testing/call_journal_win.h"
#include "vpn/common/testing/vpn_names_lock_win.h"
#include "vpn/common/testing/vpn_program_run_win.h"
#include "vpn/common/vpn_helper_service_names.h"
#include "vpn/netwarden/dns_filters_win.h"
#include "vpn/netwarden/testing/netwarden_composition_files.h"
#include "vpn/netwarden/testing/netwarden_run_end_win.h"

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

// The shipped handler over Wine's RAS, which knows no connection: the
// program ends once the exit period has passed, and clears the flag under the
// helper's real key on the way.
TEST_F(NetwardenProgramTest, TheConsoleEndsWithZeroWhenTheHandlerSignalsExit) {
  test_support::VpnNamesLock lock;
  EXPECT_EQ(Run(L"--console").exit_code, 0);
  const std::string log = ReadLog(log_);
  EXPECT_THAT(log, HasSubstr("OrvaneVPN Disconnected, remove filters"));
  EXPECT_THAT(log, HasSubstr("SignalExit"));
  install_modes::BuildPrimaryInstallInfo();
  install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE,
                                          GetVpnHelperServiceStoragePath());
  install_modes::SetInstallDetails(nullptr);
}

// The composition as the service, under the channel's real service name.
class NetwardenServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The composition's names: it lies in the same tree as this test.
    install_modes::BuildPrimaryInstallInfo();
    name_ = GetVpnHelperServiceName();
    ::DeleteFileW(journal_path_.value().c_str());
    ::DeleteFileW(settings_path_.value().c_str());
    ::DeleteFileW(ras_entry_path_.value().c_str());
    DeleteStorageKey();
  }
  void TearDown() override {
    ::DeleteFileW(settings_path_.value().c_str());
    ::DeleteFileW(ras_entry_path_.value().c_str());
    DeleteStorageKey();
    install_modes::SetInstallDetails(nullptr);
  }

  // The handler's flag key, which a run makes.
  static void DeleteStorageKey() {
    install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE,
                                            GetVpnHelperServiceStoragePath());
  }

  // "filters" under the helper's key, in the 64-bit view.
  static std::optional<DWORD> ReadFlag() {
    kit::RegistryKey key(HKEY_LOCAL_MACHINE, GetVpnHelperServiceStoragePath(),
                         KEY_READ | KEY_WOW64_64KEY);
    DWORD value = 0;
    if (!key.Valid() || key.ReadDwordValue(L"filters", &value) != 0) {
      return std::nullopt;
    }
    return value;
  }

  // Writes a steering file beside the composition.
  static void WriteSteering(const kit::PathName& path,
                            const std::string& text) {
    std::ofstream(std::filesystem::path(path.value()), std::ios::trunc) << text;
  }

  // Runs the service until it reports RUNNING, then stops it and waits for
  // the run's processes to end; the process's journal. The service's exit
  // code must be 0.
  std::vector<std::string> StartAndStop(
      kit::test_support::ScopedTestService& service) {
    EXPECT_TRUE(service.installed());
    EXPECT_TRUE(service.StartAndWaitFor(SERVICE_RUNNING));
    const DWORD process_id = Status(service).dwProcessId;
    EXPECT_TRUE(service.Stop());
    EXPECT_TRUE(service.WaitFor(SERVICE_STOPPED));
    EXPECT_EQ(Status(service).dwWin32ExitCode, 0u);
    EXPECT_TRUE(test_support::WaitForTheRunToEnd(composition_, process_id));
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
  const kit::PathName settings_path_ =
      composition_.DirName().Append(test_support::kNetwardenSettingsName);
  const kit::PathName ras_entry_path_ =
      composition_.DirName().Append(test_support::kNetwardenRasEntryName);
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
  // Gone, so that a later run in this prefix finds no link there.
  EXPECT_TRUE(kit::test_support::RemoveDirectoryLink(profile));
}

// The composition guarding a connected entry under the service manager, with
// short periods: the sublayer and the four filters for the entry's adapter,
// the flag, the users told; then, once the entry is gone, the session closed,
// the flag deleted and the service stopped by itself.
TEST_F(NetwardenServiceTest, GuardsTheConnectedEntryAndStopsByItselfAfterIt) {
  WriteSteering(settings_path_, "poll-ms 100\nexit-ms 500\n");
  WriteSteering(ras_entry_path_, "connected");
  kit::test_support::ScopedTestService service(CommandLine(), name_);
  ASSERT_TRUE(service.StartAndWaitFor(SERVICE_RUNNING));
  const DWORD process_id = Status(service).dwProcessId;

  const std::string name = kit::WideToUTF8(GetDnsFilterDisplayName());
  const std::string luid = "0x7E57";
  const std::vector<std::string> filters = {
      "wfp filter " + name +
          " | ALE_AUTH_CONNECT_V4 | IP_REMOTE_PORT == "
          "uint16 53 | BLOCK | empty",
      "wfp filter " + name +
          " | ALE_AUTH_CONNECT_V6 | IP_REMOTE_PORT == "
          "uint16 53 | BLOCK | empty",
      "wfp filter " + name +
          " | ALE_AUTH_CONNECT_V4 | IP_REMOTE_PORT == "
          "uint16 53 && IP_LOCAL_INTERFACE == uint64 " +
          luid + " | PERMIT | uint8 14",
      "wfp filter " + name +
          " | ALE_AUTH_CONNECT_V6 | IP_REMOTE_PORT == "
          "uint16 53 && IP_LOCAL_INTERFACE == uint64 " +
          luid + " | PERMIT | uint8 14",
  };
  // The filters come right after the RUNNING report, and the flag after the
  // filters; the wait is bounded only so that a broken run ends.
  std::vector<std::string> lines;
  for (int i = 0; i < 2000; ++i) {
    lines = test_support::ReadCallJournal(journal_path_, process_id);
    if (std::find(lines.begin(), lines.end(), filters.back()) != lines.end() &&
        ReadFlag().has_value())
      break;
    ::Sleep(5);
  }
  EXPECT_THAT(lines, Contains("wfp sublayer " + name));
  EXPECT_THAT(lines, ::testing::IsSupersetOf(filters));
  EXPECT_EQ(ReadFlag(), std::optional<DWORD>(1));
  // tunnelkeep as the version directory holds it, beside the program.
  EXPECT_THAT(lines, Contains(::testing::AllOf(
                         ::testing::StartsWith("launch "),
                         HasSubstr("\\testing\\OrvaneVpnWireguardService\\"
                                   "tunnelkeep.exe"),
                         ::testing::EndsWith(" --notify-connected"))));

  // Gone: the service reports its stop by itself.
  kit::MainThreadExecutor executor(kit::MessagePumpType::kWindowsMessages);
  kit::RunLoop loop;
  OrvaneWindowsServiceWatcher watcher;
  ASSERT_TRUE(watcher.Subscribe(name_, SERVICE_NOTIFY_STOPPED,
                                [&loop](DWORD) { loop.Quit(); }));
  WriteSteering(ras_entry_path_, "disconnected");
  loop.Run("test");
  EXPECT_EQ(Status(service).dwCurrentState, SERVICE_STOPPED);
  EXPECT_EQ(Status(service).dwWin32ExitCode, 0u);

  lines = test_support::ReadCallJournal(journal_path_, process_id);
  const auto last_filter =
      std::find(lines.begin(), lines.end(), filters.back());
  ASSERT_NE(last_filter, lines.end());
  EXPECT_NE(std::find(last_filter, lines.end(), "wfp close, filters left 0"),
            lines.end());
  EXPECT_EQ(ReadFlag(), std::nullopt);
}

}  // namespace
}  // namespace vpn
