#include "vpn/tunnelkeep/service/wireguard_service_runner_win.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "install_modes/testing/install_details_for_test.h"
#include "kit/com/com_library_win.h"
#include "kit/com/testing/fake_com_library_win.h"
#include "kit/com/testing/fake_com_server_win.h"
#include "kit/logging.h"
#include "kit/testing/fake_service_process_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/tunnelkeep/service/testing/fake_tunnel_service_operations_win.h"

namespace vpn {
namespace {

using kit::test_support::FakeComServer;
using kit::test_support::FakeServiceProcess;
using kit::test_support::ScopedLogCapture;

constexpr char kQuitLine[] = "Quitting the service's loop";

// The state and exit codes of each status reported.
struct Report {
  DWORD state;
  DWORD win32_exit_code;
  DWORD service_exit_code;
  bool operator==(const Report&) const = default;
};

std::vector<Report> Reports(const FakeServiceProcess& dispatcher) {
  std::vector<Report> reports;
  for (const SERVICE_STATUS& status : dispatcher.statuses()) {
    EXPECT_EQ(status.dwServiceType,
              static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
    EXPECT_EQ(status.dwControlsAccepted,
              static_cast<DWORD>(SERVICE_ACCEPT_STOP));
    reports.push_back({status.dwCurrentState, status.dwWin32ExitCode,
                       status.dwServiceSpecificExitCode});
  }
  return reports;
}

const Report kRunning = {SERVICE_RUNNING, 0, 0};
const Report kCleanStop = {SERVICE_STOPPED, 0, 0};

size_t CountLines(const ScopedLogCapture& log, std::string_view text) {
  size_t count = 0;
  for (const std::string& line : log.lines()) {
    if (line.find(text) != std::string::npos) ++count;
  }
  return count;
}

// A client's creation through the class object the runner registered.
IUnknown* CreateThroughRegisteredFactory(const FakeComServer& com_server) {
  const auto registrations = com_server.registrations();
  EXPECT_EQ(registrations.size(), 1u);
  if (registrations.empty()) return nullptr;
  IClassFactory* factory = nullptr;
  registrations.begin()->second.factory->QueryInterface(
      IID_IClassFactory, reinterpret_cast<void**>(&factory));
  IUnknown* object = nullptr;
  EXPECT_EQ(factory->CreateInstance(nullptr, kWireguardManager2Iid,
                                    reinterpret_cast<void**>(&object)),
            S_OK);
  factory->Release();
  return object;
}

class WireguardServiceRunnerTest : public ::testing::Test {
 protected:
  WireguardServiceRunnerTest() {
    install_modes::test_support::UseInstallDetails(0, L"");
  }

  FakeServiceProcess dispatcher_;
  FakeComServer com_server_;
  test_support::FakeTunnelServiceOperations tunnel_;
};

TEST_F(WireguardServiceRunnerTest, TheLastReleaseEndsTheServiceCleanly) {
  ScopedLogCapture log(kit::LOG_VERBOSE);
  std::thread client;
  com_server_.set_resume_observer([&] {
    IUnknown* object = CreateThroughRegisteredFactory(com_server_);
    client = std::thread([object] { object->Release(); });
  });
  WireguardServiceRunner runner(dispatcher_, com_server_, tunnel_);
  EXPECT_EQ(runner.RunAsService(), 0);
  client.join();

  EXPECT_EQ(Reports(dispatcher_), (std::vector<Report>{kRunning, kCleanStop}));
  EXPECT_EQ(dispatcher_.dispatched(),
            std::vector<std::wstring>{GetWireguardServiceName()});
  EXPECT_EQ(dispatcher_.registered(),
            std::vector<std::wstring>{GetWireguardServiceName()});
  EXPECT_EQ(CountLines(log, kQuitLine), 1u);
  // Registered once, for the channel's class, and revoked at the end.
  EXPECT_TRUE(com_server_.registrations().empty());
  EXPECT_EQ(com_server_.revoke_calls(), 1);
  EXPECT_EQ(com_server_.security_calls().size(), 1u);
}

TEST_F(WireguardServiceRunnerTest,
       TheClassIsRegisteredSuspendedForManyClients) {
  com_server_.set_resume_observer([&] {
    const auto registrations = com_server_.registrations();
    ASSERT_EQ(registrations.size(), 1u);
    const FakeComServer::Registration& registration =
        registrations.begin()->second;
    EXPECT_EQ(registration.clsid, GetWireguardServiceClsid());
    EXPECT_EQ(registration.context, static_cast<DWORD>(CLSCTX_LOCAL_SERVER));
    EXPECT_EQ(registration.flags,
              static_cast<DWORD>(REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED));
    // The runner holds no server reference itself.
    EXPECT_EQ(com_server_.server_references(), 0u);
    dispatcher_.SendControl(SERVICE_CONTROL_STOP);
  });
  WireguardServiceRunner runner(dispatcher_, com_server_, tunnel_);
  EXPECT_EQ(runner.RunAsService(), 0);
}

TEST_F(WireguardServiceRunnerTest,
       AStopWhileAClientHoldsAnObjectEndsTheService) {
  std::promise<IUnknown*> created;
  com_server_.set_resume_observer(
      [&] { created.set_value(CreateThroughRegisteredFactory(com_server_)); });
  WireguardServiceRunner runner(dispatcher_, com_server_, tunnel_);
  std::thread service([&] { EXPECT_EQ(runner.RunAsService(), 0); });
  IUnknown* const object = created.get_future().get();
  // Controls other than a stop change nothing.
  dispatcher_.SendControl(SERVICE_CONTROL_INTERROGATE);
  dispatcher_.SendControl(SERVICE_CONTROL_STOP);
  service.join();

  EXPECT_EQ(Reports(dispatcher_), (std::vector<Report>{kRunning, kCleanStop}));
  EXPECT_TRUE(com_server_.registrations().empty());
  EXPECT_EQ(com_server_.server_references(), 1u);
  object->Release();
}

TEST_F(WireguardServiceRunnerTest, AStopBeforeTheLoopStartsEndsTheService) {
  ScopedLogCapture log(kit::LOG_VERBOSE);
  dispatcher_.set_on_status([&](DWORD state) {
    if (state == SERVICE_RUNNING) {
      dispatcher_.SendControl(SERVICE_CONTROL_STOP);
      dispatcher_.SendControl(SERVICE_CONTROL_STOP);
    }
  });
  WireguardServiceRunner runner(dispatcher_, com_server_, tunnel_);
  EXPECT_EQ(runner.RunAsService(), 0);
  EXPECT_EQ(Reports(dispatcher_), (std::vector<Report>{kRunning, kCleanStop}));
  EXPECT_EQ(CountLines(log, kQuitLine), 1u);
  EXPECT_TRUE(com_server_.registrations().empty());
}

TEST_F(WireguardServiceRunnerTest, AStopRacingTheLastReleaseQuitsOnce) {
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    FakeServiceProcess dispatcher;
    FakeComServer com_server;
    ScopedLogCapture log(kit::LOG_VERBOSE);
    std::thread stopper;
    std::thread releaser;
    com_server.set_resume_observer([&] {
      IUnknown* const object = CreateThroughRegisteredFactory(com_server);
      // Both threads are let go at once.
      std::promise<void> go;
      const std::shared_future<void> start = go.get_future().share();
      stopper = std::thread([&dispatcher, start] {
        start.wait();
        dispatcher.SendControl(SERVICE_CONTROL_STOP);
      });
      releaser = std::thread([object, start] {
        start.wait();
        object->Release();
      });
      go.set_value();
    });
    WireguardServiceRunner runner(dispatcher, com_server, tunnel_);
    EXPECT_EQ(runner.RunAsService(), 0);
    stopper.join();
    releaser.join();
    EXPECT_EQ(Reports(dispatcher), (std::vector<Report>{kRunning, kCleanStop}));
    EXPECT_EQ(CountLines(log, kQuitLine), 1u);
  }
}

struct FailureCase {
  const char* name;
  HRESULT com_init_result;
  HRESULT security_result;
  HRESULT register_result;
  HRESULT resume_result;
  HRESULT reported;
  const char* log;
};

TEST_F(WireguardServiceRunnerTest, EveryFailedStartEndsStoppedWithItsHresult) {
  const FailureCase kCases[] = {
      {"COM initialisation", RPC_E_CHANGED_MODE, S_OK, S_OK, S_OK,
       RPC_E_CHANGED_MODE, "Failed to initialize COM"},
      {"COM security", S_OK, RPC_E_TOO_LATE, S_OK, S_OK, RPC_E_TOO_LATE, ""},
      {"class registration", S_OK, S_OK, CO_E_OBJISREG, S_OK, CO_E_OBJISREG,
       "RegisterCOMObject failed; hr: 800401fc"},
      {"class resumption", S_OK, S_OK, S_OK, E_UNEXPECTED, E_UNEXPECTED,
       "RegisterCOMObject failed; hr: 8000ffff"},
  };
  for (const FailureCase& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeServiceProcess dispatcher;
    FakeComServer com_server;
    kit::test_support::FakeComLibrary com_library(c.com_init_result);
    std::optional<kit::ScopedComLibraryOverride> com_override;
    if (FAILED(c.com_init_result)) com_override.emplace(&com_library);
    com_server.set_security_result(c.security_result);
    com_server.set_register_result(c.register_result);
    com_server.set_resume_result(c.resume_result);
    ScopedLogCapture log(kit::LOG_VERBOSE);

    WireguardServiceRunner runner(dispatcher, com_server, tunnel_);
    EXPECT_EQ(runner.RunAsService(), ERROR_SERVICE_SPECIFIC_ERROR);
    EXPECT_EQ(
        Reports(dispatcher),
        (std::vector<Report>{kRunning,
                             {SERVICE_STOPPED, ERROR_SERVICE_SPECIFIC_ERROR,
                              static_cast<DWORD>(c.reported)}}));
    EXPECT_NE(log.text().find(c.log), std::string::npos) << log.text();
    // Nothing stays registered.
    EXPECT_TRUE(com_server.registrations().empty());
  }
}

TEST_F(WireguardServiceRunnerTest, ADispatcherThatCannotStartGivesItsError) {
  ScopedLogCapture log(kit::LOG_VERBOSE);
  dispatcher_.FailDispatcher(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
  WireguardServiceRunner runner(dispatcher_, com_server_, tunnel_);
  EXPECT_EQ(runner.RunAsService(), ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
  EXPECT_TRUE(dispatcher_.statuses().empty());
  EXPECT_NE(
      log.text().find("Failed to connect to the service control manager:1063"),
      std::string::npos)
      << log.text();
}

TEST_F(WireguardServiceRunnerTest,
       AHandlerThatCannotBeRegisteredReportsNothing) {
  ScopedLogCapture log(kit::LOG_VERBOSE);
  dispatcher_.FailRegisterHandler(ERROR_INVALID_NAME);
  WireguardServiceRunner runner(dispatcher_, com_server_, tunnel_);
  EXPECT_EQ(runner.RunAsService(), 0);
  EXPECT_TRUE(dispatcher_.statuses().empty());
  EXPECT_TRUE(com_server_.security_calls().empty());
  EXPECT_NE(log.text().find("RegisterServiceCtrlHandler failed"),
            std::string::npos);
}

}  // namespace
}  // namespace vpn
