// The tunnel service installed, started, stopped and removed through the
// system's Service Control Manager, with the test service program in the
// place of tunnelkeep. Only what Wine cannot do is recorded instead: the SID
// type and failure actions, the access-control lists, the users' sessions.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/testing/recording_service_control_manager_win.h"
#include "kit/testing/scoped_test_service_win.h"
#include "kit/win/service_control_manager.h"
#include "vpn/common/tunnel_service_removal_win.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/vpn_service_storage_win.h"
#include "vpn/common/windows_service_utils_win.h"
#include "vpn/tunnelkeep/service/testing/tunnel_service_environment_win.h"
#include "vpn/tunnelkeep/service/tunnel_service_win.h"

namespace vpn {
namespace {

using kit::test_support::RecordingServiceControlManager;
using kit::test_support::ScopedTestService;

class TunnelServiceSystemTest : public test_support::TunnelServiceEnvironment {
 protected:
  void SetUp() override {
    TunnelServiceEnvironment::SetUp();
    // Whatever a failing run leaves under the name goes when the test ends.
    guard_.emplace(ScopedTestService::InstalledByTheTest{},
                   GetWireguardTunnelServiceName());
    ASSERT_TRUE(::CreateDirectoryW(program_dir().value().c_str(), nullptr));
    ASSERT_TRUE(::CopyFileW(
        KESTRAV_TEST_SERVICE,
        program_dir().Append(L"tunnelkeep.exe").value().c_str(), TRUE));
    // A run that ended before its removal leaves the service behind.
    ScopedTunnelServiceLock lock;
    ASSERT_TRUE(RemoveExistingWireguardService(
        lock, scm_, WireGuardCommandSender::kTunnelkeep));
  }

  // The definition as the service manager keeps it.
  std::vector<uint8_t> QueryConfig() {
    std::vector<uint8_t> buffer;
    kit::ServiceHandle manager(&scm_, scm_.OpenManager(SC_MANAGER_CONNECT));
    kit::ServiceHandle service(
        &scm_, scm_.OpenExisting(manager.get(),
                                 GetWireguardTunnelServiceName().c_str(),
                                 SERVICE_QUERY_CONFIG));
    DWORD needed = 0;
    scm_.QueryConfig(service.get(), nullptr, 0, &needed);
    buffer.resize(needed);
    if (!scm_.QueryConfig(
            service.get(),
            reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data()), needed,
            &needed)) {
      buffer.clear();
    }
    return buffer;
  }

  // The service program connects to the manager on its own time.
  std::optional<DWORD> WaitWhileStarting() {
    std::optional<DWORD> state;
    for (int i = 0; i < 500; ++i) {
      state = GetWindowsServiceStatus(scm_, GetWireguardTunnelServiceName());
      if (state != SERVICE_START_PENDING) break;
      ::Sleep(10);
    }
    return state;
  }

  RecordingServiceControlManager scm_;
  std::optional<ScopedTestService> guard_;
};

TEST_F(TunnelServiceSystemTest, InstallStartStopAndRemoveForReal) {
  const std::wstring name = GetWireguardTunnelServiceName();
  ASSERT_TRUE(LaunchWireguardService(
      scm_, test_support::EncodeConfig(test_support::TestConfig(false))));
  const std::optional<kit::PathName> path = GetLastUsedConfigPath();
  ASSERT_TRUE(path);

  const std::vector<uint8_t> buffer = QueryConfig();
  ASSERT_FALSE(buffer.empty());
  const auto* config =
      reinterpret_cast<const QUERY_SERVICE_CONFIGW*>(buffer.data());
  EXPECT_EQ(std::wstring(config->lpBinaryPathName),
            L"\"" + program_dir().Append(L"tunnelkeep.exe").value() +
                L"\" --connect=\"" + path->value() + L"\"");
  EXPECT_EQ(config->dwStartType, static_cast<DWORD>(SERVICE_AUTO_START));
  EXPECT_EQ(config->dwServiceType,
            static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
  EXPECT_EQ(std::wstring(config->lpDisplayName), name);
  EXPECT_EQ(scm_.lines(),
            (std::vector<std::wstring>{
                L"SetServiceSidType " + name + L" 1",
                L"SetFailureActions " + name +
                    L" reset=0 reboot= command= actions=1/1,1/1,0/1"}));
  EXPECT_EQ(WaitWhileStarting(), SERVICE_RUNNING);

  ScopedTunnelServiceLock lock;
  EXPECT_TRUE(RemoveExistingWireguardService(
      lock, scm_, WireGuardCommandSender::kTunnelkeep));

  EXPECT_EQ(GetWindowsServiceStatus(scm_, name), std::nullopt);
  kit::ServiceHandle manager(&scm_, scm_.OpenManager(SC_MANAGER_CONNECT));
  EXPECT_EQ(
      scm_.OpenExisting(manager.get(), name.c_str(), SERVICE_QUERY_STATUS),
      nullptr);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
  ASSERT_EQ(sessions_.launches().size(), 1u);
  EXPECT_EQ(sessions_.launches()[0].command_line,
            L"\"" + program_dir().Append(L"tunnelkeep.exe").value() +
                L"\" --notify-disconnected");
}

}  // namespace
}  // namespace vpn
