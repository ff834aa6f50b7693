#include "vpn/common/user_session_commands_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/windows_paths.h"
#include "vpn/common/session_launch_api_win.h"
#include "vpn/common/testing/fake_session_launch_api_win.h"

namespace vpn {
namespace {

using test_support::FakeSessionLaunchApi;
using Launch = FakeSessionLaunchApi::Launch;

constexpr wchar_t kVersionDir[] = L"C:\\Program Files\\Kestrav\\1.2.3.4";
constexpr wchar_t kTunnelkeep[] =
    L"C:\\Program Files\\Kestrav\\1.2.3.4\\OrvaneVpnWireguardService\\"
    L"tunnelkeep.exe";

// The fake in place of the system, netwarden's directory as the running
// program's, and every log line kept.
class RunWireGuardCommandForUsersTest : public ::testing::Test {
 protected:
  // The command line every launch gets when netwarden sends `command`.
  static std::wstring CommandLine(const std::wstring& command) {
    return L"\"" + std::wstring(kTunnelkeep) + L"\" --" + command;
  }

  void Run(const char* command = "notify-connected") {
    RunWireGuardCommandForUsers(command, WireGuardCommandSender::kNetwarden);
  }

  FakeSessionLaunchApi api_;
  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};

 private:
  ScopedSessionLaunchApiOverride override_{&api_};
  kit::ScopedPathOverride program_dir_{
      kit::GetPathLookup(), kit::PATH_PROGRAM_DIR, kit::PathName(kVersionDir)};
};

TEST_F(RunWireGuardCommandForUsersTest,
       EachUsersShellGetsTheCommandAsThatUser) {
  api_.AddProcess({.id = 10, .exe_file = L"explorer.exe", .user = L"ann"});
  api_.AddProcess({.id = 20, .exe_file = L"explorer.exe", .user = L"bob"});

  Run();

  EXPECT_EQ(
      api_.launches(),
      (std::vector<Launch>{{CommandLine(L"notify-connected"), L"ann", 10},
                           {CommandLine(L"notify-connected"), L"bob", 20}}));
  EXPECT_EQ(log_.lines(),
            std::vector<std::string>{"RunWireGuardCommandForUsers"});
}

TEST_F(RunWireGuardCommandForUsersTest, OnlyShellProcessesOfAnyCaseAreUsed) {
  struct Row {
    const wchar_t* exe_file;
    bool used;
  };
  const Row kRows[] = {
      {L"EXPLORER.EXE", true},
      {L"explorer.exe", true},
      {L"Explorer.Exe", true},
      {L"explorer", false},
      {L"myexplorer.exe", false},
      {L"explorer.exe.bak", false},
      {L"explorer.exe ", false},
      {L"svchost.exe", false},
      {L"", false},
  };
  std::vector<DWORD> expected;
  DWORD id = 100;
  for (const Row& row : kRows) {
    api_.AddProcess({.id = id, .exe_file = row.exe_file, .user = L"ann"});
    if (row.used) expected.push_back(id);
    ++id;
  }

  Run();

  // Other programs are not even opened.
  EXPECT_EQ(api_.opened(), expected);
  std::vector<DWORD> launched;
  for (const Launch& launch : api_.launches()) {
    launched.push_back(launch.process_id);
  }
  EXPECT_EQ(launched, expected);
}

// A shell whose process or token cannot be opened (a protected process, one
// that just ended) is skipped; the next users still get the command.
TEST_F(RunWireGuardCommandForUsersTest, AShellThatCannotBeOpenedIsSkipped) {
  api_.AddProcess({.id = 10, .exe_file = L"explorer.exe", .user = L"ann"});
  api_.AddProcess({.id = 20,
                   .exe_file = L"explorer.exe",
                   .user = L"bob",
                   .can_open = false});
  api_.AddProcess({.id = 30,
                   .exe_file = L"EXPLORER.EXE",
                   .user = L"cid",
                   .can_open_token = false});
  api_.AddProcess({.id = 40, .exe_file = L"explorer.exe", .user = L"dee"});

  Run("notify-disconnected");

  EXPECT_EQ(
      api_.launches(),
      (std::vector<Launch>{{CommandLine(L"notify-disconnected"), L"ann", 10},
                           {CommandLine(L"notify-disconnected"), L"dee", 40}}));
  EXPECT_EQ(log_.lines(),
            std::vector<std::string>{"RunWireGuardCommandForUsers"});
}

TEST_F(RunWireGuardCommandForUsersTest,
       AFailedLaunchIsLoggedAndTheNextUserGoesOn) {
  api_.AddProcess({.id = 10,
                   .exe_file = L"explorer.exe",
                   .user = L"ann",
                   .can_launch = false});
  api_.AddProcess({.id = 20, .exe_file = L"explorer.exe", .user = L"bob"});

  Run();

  EXPECT_EQ(
      api_.launches(),
      (std::vector<Launch>{{CommandLine(L"notify-connected"), L"ann", 10},
                           {CommandLine(L"notify-connected"), L"bob", 20}}));
  EXPECT_EQ(log_.lines(),
            (std::vector<std::string>{"RunWireGuardCommandForUsers",
                                      "Interactive process launch failed"}));
}

TEST_F(RunWireGuardCommandForUsersTest, NobodySignedInStartsNothing) {
  api_.AddProcess({.id = 4, .exe_file = L"services.exe", .user = L"system"});

  Run();

  EXPECT_TRUE(api_.opened().empty());
  EXPECT_TRUE(api_.launches().empty());
}

// Each sender lies elsewhere in the install, and each finds the same
// tunnelkeep.exe.
TEST(GetTunnelkeepPathTest, EverySenderFindsTheVersionsTunnelkeep) {
  struct Row {
    WireGuardCommandSender sender;
    const wchar_t* program_dir;
  };
  const Row kRows[] = {
      {WireGuardCommandSender::kTunnelkeep,
       L"C:\\Program Files\\Kestrav\\1.2.3.4\\OrvaneVpnWireguardService"},
      {WireGuardCommandSender::kNetwarden,
       L"C:\\Program Files\\Kestrav\\1.2.3.4"},
      {WireGuardCommandSender::kSetup,
       L"C:\\Program Files\\Kestrav\\1.2.3.4\\Installer"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(row.program_dir)));
    kit::ScopedPathOverride program_dir(kit::GetPathLookup(),
                                        kit::PATH_PROGRAM_DIR,
                                        kit::PathName(row.program_dir));
    EXPECT_EQ(GetTunnelkeepPath(row.sender), kit::PathName(kTunnelkeep));
  }
  EXPECT_EQ(GetTunnelkeepPathInVersionDir(kit::PathName(kVersionDir)),
            kit::PathName(kTunnelkeep));
}

TEST_F(RunWireGuardCommandForUsersTest, SetupStartsTheVersionsTunnelkeep) {
  kit::ScopedPathOverride program_dir(
      kit::GetPathLookup(), kit::PATH_PROGRAM_DIR,
      kit::PathName(kVersionDir).Append(L"Installer"));
  api_.AddProcess({.id = 10, .exe_file = L"explorer.exe", .user = L"ann"});

  RunWireGuardCommandForUsers("notify-disconnected",
                              WireGuardCommandSender::kSetup);

  EXPECT_EQ(
      api_.launches(),
      (std::vector<Launch>{{CommandLine(L"notify-disconnected"), L"ann", 10}}));
}

}  // namespace
}  // namespace vpn
