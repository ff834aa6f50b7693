#include "vpn/netwarden/service_main_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "kit/command_line_args.h"
#include "kit/task/single_thread_executor.h"
#include "kit/testing/fake_service_process_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/service_process.h"

namespace vpn {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A handler that runs a test's step when the loop starts it.
class StepHandler : public DnsHandler {
 public:
  explicit StepHandler(std::function<void(StepHandler&)> step)
      : step_(std::move(step)) {}
  ~StepHandler() override {
    if (sender_.joinable()) sender_.join();
  }
  void StartVPNConnectionChangeMonitoring() override { step_(*this); }
  // For steps that act from another thread, as the dispatcher's does.
  std::thread sender_;

 private:
  std::function<void(StepHandler&)> step_;
};

class ServiceMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    ASSERT_TRUE(service_main().ParseCommandLine(
        kit::CommandLineArgs::FromArgv({L"netwarden.exe"})));
  }
  void TearDown() override {
    service_main().set_dns_handler_factory(&CreateStubDnsHandler);
    install_modes::SetInstallDetails(nullptr);
  }

  static ServiceMain& service_main() { return ServiceMain::GetInstance(); }

  // Hosts a handler that runs `step` on start.
  void HostStep(std::function<void(StepHandler&)> step) {
    service_main().set_dns_handler_factory(
        [step](ExitSignal&) -> std::unique_ptr<DnsHandler> {
          return std::make_unique<StepHandler>(step);
        });
  }

  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};
  kit::test_support::FakeServiceProcess process_;
  kit::ScopedServiceProcessOverride use_process_{&process_};
};

TEST_F(ServiceMainTest, OnlySwitchesAreAcceptedAndConsoleChoosesTheConsole) {
  struct Row {
    std::vector<std::wstring> argv;
    bool accepted;
  } const kRows[] = {
      {{L"netwarden.exe"}, true},
      {{L"netwarden.exe", L"--console"}, true},
      {{L"netwarden.exe", L"-console"}, true},
      {{L"netwarden.exe", L"--log-file=C:\\x.log", L"--type="}, true},
      {{L"netwarden.exe", L"console"}, false},
      {{L"netwarden.exe", L"/console"}, false},
      {{L"netwarden.exe", L"--console", L"extra"}, false},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.argv.back());
    log_.Clear();
    EXPECT_EQ(service_main().ParseCommandLine(
                  kit::CommandLineArgs::FromArgv(row.argv)),
              row.accepted);
    if (!row.accepted) {
      EXPECT_EQ(log_.last_line(), "No positional parameters expected.");
    }
  }
}

TEST_F(ServiceMainTest, TheConsoleRunsUntilTheHandlerEndsIt) {
  ASSERT_TRUE(service_main().ParseCommandLine(
      kit::CommandLineArgs::FromArgv({L"netwarden.exe", L"--console"})));
  EXPECT_EQ(service_main().Start(), 0);
  EXPECT_TRUE(process_.dispatched().empty());
  EXPECT_THAT(log_.lines(), ElementsAre("Run", "SignalExit"));
}

TEST_F(ServiceMainTest, OutsideTheServiceManagerTheDispatchersErrorIsTheCode) {
  process_.FailDispatcher(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
  EXPECT_EQ(service_main().Start(), 1063);
  EXPECT_EQ(log_.last_line(),
            "Failed to connect to the service control manager: 0x427");
}

TEST_F(ServiceMainTest, ReportsRunningThenStoppedWithItsFixedStatus) {
  HostStep([this](StepHandler& handler) {
    handler.sender_ =
        std::thread([this] { process_.SendControl(SERVICE_CONTROL_STOP); });
  });
  EXPECT_EQ(service_main().Start(), 0);
  EXPECT_THAT(process_.dispatched(), ElementsAre(L"KestravVpnService"));
  EXPECT_THAT(process_.registered(), ElementsAre(L"KestravVpnService"));
  EXPECT_THAT(process_.states(), ElementsAre(SERVICE_RUNNING, SERVICE_STOPPED));
  for (const SERVICE_STATUS& status : process_.statuses()) {
    EXPECT_EQ(status.dwServiceType, 0x10u);
    EXPECT_EQ(status.dwControlsAccepted, 1u);
    EXPECT_EQ(status.dwWin32ExitCode, 0u);
    EXPECT_EQ(status.dwServiceSpecificExitCode, 0u);
    EXPECT_EQ(status.dwCheckPoint, 0u);
    EXPECT_EQ(status.dwWaitHint, 0u);
  }
  EXPECT_THAT(log_.lines(),
              ElementsAre("ServiceMainImpl OrvaneVPN Service started", "Run",
                          "SignalExit"));
}

TEST_F(ServiceMainTest, AStopThatComesWithTheRunningReportIsNotLost) {
  HostStep([](StepHandler&) {});
  process_.set_on_status([this](DWORD state) {
    if (state == SERVICE_RUNNING) process_.SendControl(SERVICE_CONTROL_STOP);
  });
  EXPECT_EQ(service_main().Start(), 0);
  EXPECT_THAT(process_.states(), ElementsAre(SERVICE_RUNNING, SERVICE_STOPPED));
}

TEST_F(ServiceMainTest, EveryControlButStopIsIgnored) {
  std::atomic<bool> ran_after_interrogate{false};
  HostStep([this, &ran_after_interrogate](StepHandler&) {
    process_.SendControl(SERVICE_CONTROL_INTERROGATE);
    process_.SendControl(SERVICE_CONTROL_PAUSE);
    // Had either quit the loop, this task would never run.
    kit::SingleThreadExecutor::Current()->task_runner()->PostTask(
        "test", [this, &ran_after_interrogate] {
          ran_after_interrogate = true;
          process_.SendControl(SERVICE_CONTROL_STOP);
        });
  });
  EXPECT_EQ(service_main().Start(), 0);
  EXPECT_TRUE(ran_after_interrogate);
}

TEST_F(ServiceMainTest, AFailedRegistrationReportsNoState) {
  process_.FailRegisterHandler(ERROR_SERVICE_DOES_NOT_EXIST);
  EXPECT_EQ(service_main().Start(), 0);
  EXPECT_TRUE(process_.statuses().empty());
  EXPECT_THAT(log_.text(), HasSubstr("RegisterServiceCtrlHandler failed"));
}

TEST_F(ServiceMainTest, AStopAfterTheHandlerEndedTheRunDoesNothing) {
  // The stub handler ends the run at once.
  EXPECT_EQ(service_main().Start(), 0);
  EXPECT_TRUE(process_.SendControl(SERVICE_CONTROL_STOP));
  EXPECT_THAT(process_.states(), ElementsAre(SERVICE_RUNNING, SERVICE_STOPPED));
}

}  // namespace
}  // namespace vpn
