#include "vpn/common/tunnel_service_removal_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/testing/fake_service_control_manager_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/windows_paths.h"
#include "vpn/common/testing/fake_session_launch_api_win.h"
#include "vpn/common/vpn_service_identity.h"

namespace vpn {
namespace {

using kit::test_support::FakeServiceControlManager;
using Operation = FakeServiceControlManager::Operation;
using StartBehavior = FakeServiceControlManager::StartBehavior;
using StopBehavior = FakeServiceControlManager::StopBehavior;
using test_support::FakeSessionLaunchApi;

constexpr wchar_t kServiceDir[] =
    L"C:\\Program Files\\Kestrav\\1.2.3.4\\OrvaneVpnWireguardService";
constexpr wchar_t kNotifyDisconnected[] =
    L"\"C:\\Program Files\\Kestrav\\1.2.3.4\\OrvaneVpnWireguardService\\"
    L"tunnelkeep.exe\" --notify-disconnected";

// The service table of the fake, one signed-in user, the tunnel program's
// directory as the running program's, a poll that sleeps for no time, and
// every log line kept.
class RemoveExistingWireguardServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    sessions_.AddProcess(
        {.id = 10, .exe_file = L"explorer.exe", .user = L"ann"});
  }
  void TearDown() override { install_modes::SetInstallDetails(nullptr); }

  void AddTunnelService(DWORD state, StartBehavior start = StartBehavior::kRuns,
                        StopBehavior stop = StopBehavior::kStops,
                        bool marked_for_delete = false) {
    FakeServiceControlManager::Service service;
    service.current_state = state;
    service.marked_for_delete = marked_for_delete;
    service.start_behavior = start;
    service.stop_behavior = stop;
    scm_.AddService(GetWireguardTunnelServiceName(), service);
  }

  bool Remove(
      WireGuardCommandSender sender = WireGuardCommandSender::kTunnelkeep) {
    ScopedTunnelServiceLock lock;
    return RemoveExistingWireguardService(lock, scm_, sender);
  }

  FakeServiceControlManager scm_;
  FakeSessionLaunchApi sessions_;
  // What the poll slept, and a step the test may take at each sleep.
  std::vector<DWORD> sleeps_;
  std::function<void()> at_sleep_;
  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};

 private:
  ScopedSessionLaunchApiOverride use_sessions_{&sessions_};
  ScopedStopPollSleepOverride use_sleep_{[this](DWORD milliseconds) {
    sleeps_.push_back(milliseconds);
    if (at_sleep_) at_sleep_();
  }};
  kit::ScopedPathOverride program_dir_{
      kit::GetPathLookup(), kit::PATH_PROGRAM_DIR, kit::PathName(kServiceDir)};
};

std::vector<std::wstring> Journal(int stop_requests, bool deleted) {
  std::vector<std::wstring> journal(stop_requests, L"ControlService 1");
  if (deleted) journal.push_back(L"DeleteService");
  return journal;
}

// Every way a removal can go: what it returns, which error it leaves, what it
// asked of the service manager, how long it polled, and whether the users
// were told.
TEST_F(RemoveExistingWireguardServiceTest, EachServiceStateEndsAsItMust) {
  struct Row {
    const char* what;
    std::optional<DWORD> state;  // none: no tunnel service
    StartBehavior start;
    StopBehavior stop;
    bool marked;  // already marked for deletion
    std::optional<Operation> failing;
    DWORD failure;
    bool result;
    DWORD last_error;  // when false
    int stop_requests;
    bool deleted;
    int sleeps;
    bool notified;
    bool timed_out;
  };
  constexpr auto kRuns = StartBehavior::kRuns;
  constexpr auto kStaysPending = StartBehavior::kStaysPending;
  constexpr auto kStops = StopBehavior::kStops;
  const Row kRows[] = {
      {"none", std::nullopt, kRuns, kStops, false, std::nullopt, 0, true, 0, 0,
       false, 0, false, false},
      {"stopped", SERVICE_STOPPED, kRuns, kStops, false, std::nullopt, 0, true,
       0, 0, true, 0, false, false},
      {"running", SERVICE_RUNNING, kRuns, kStops, false, std::nullopt, 0, true,
       0, 1, true, 0, true, false},
      {"start-pending for good", SERVICE_START_PENDING, kStaysPending, kStops,
       false, std::nullopt, 0, false, ERROR_SERVICE_REQUEST_TIMEOUT, 21, true,
       20, false, true},
      {"refused with 1061 once, then accepted", SERVICE_RUNNING, kRuns, kStops,
       false, Operation::kControlService, ERROR_SERVICE_CANNOT_ACCEPT_CTRL,
       true, 0, 2, true, 1, true, false},
      {"ignores the stop", SERVICE_RUNNING, kRuns, StopBehavior::kNeverStops,
       false, std::nullopt, 0, false, ERROR_SERVICE_REQUEST_TIMEOUT, 1, true,
       20, true, true},
      {"access denied on open", SERVICE_RUNNING, kRuns, kStops, false,
       Operation::kOpenService, ERROR_ACCESS_DENIED, false, ERROR_ACCESS_DENIED,
       0, false, 0, false, false},
      {"no manager", SERVICE_RUNNING, kRuns, kStops, false,
       Operation::kOpenManager, ERROR_ACCESS_DENIED, false, ERROR_ACCESS_DENIED,
       0, false, 0, false, false},
      {"stop request fails", SERVICE_RUNNING, kRuns, kStops, false,
       Operation::kControlService, ERROR_ACCESS_DENIED, false,
       ERROR_ACCESS_DENIED, 1, false, 0, false, false},
      {"delete fails", SERVICE_STOPPED, kRuns, kStops, false,
       Operation::kDeleteService, ERROR_ACCESS_DENIED, false,
       ERROR_ACCESS_DENIED, 0, true, 0, false, false},
      {"already marked for deletion", SERVICE_STOPPED, kRuns, kStops, true,
       std::nullopt, 0, true, 0, 0, true, 0, false, false},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    scm_.ClearJournal();
    scm_.ClearFailures();
    sleeps_.clear();
    log_.Clear();
    const size_t launches_before = sessions_.launches().size();
    if (row.state) {
      AddTunnelService(*row.state, row.start, row.stop, row.marked);
    }
    if (row.failing) scm_.Fail(*row.failing, row.failure);

    ::SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(Remove(), row.result);
    if (!row.result) {
      EXPECT_EQ(::GetLastError(), row.last_error);
    }
    EXPECT_EQ(scm_.journal(), Journal(row.stop_requests, row.deleted));
    EXPECT_EQ(sleeps_, std::vector<DWORD>(row.sleeps, 100));
    EXPECT_EQ(sessions_.launches().size() - launches_before,
              row.notified ? 1u : 0u);
    EXPECT_EQ(
        log_.text().find("Stopping service timed out") != std::string::npos,
        row.timed_out);
    // Nothing is left open, and a deleted service is gone with its handle.
    EXPECT_EQ(scm_.open_handle_count(), 0u);
    if (row.deleted && row.result) {
      EXPECT_EQ(scm_.Find(GetWireguardTunnelServiceName()), nullptr);
    }
    // The next row starts from an empty table.
    if (scm_.Find(GetWireguardTunnelServiceName())) {
      scm_.AddService(GetWireguardTunnelServiceName(), {});
      scm_.ClearFailures();
      ASSERT_TRUE(Remove());
    }
  }
}

// The race a disconnect used to lose: the tunnel is still starting when the
// removal comes, so it refuses the stop; the request goes again at each poll
// until the service can take it, and the users hear of it only then.
TEST_F(RemoveExistingWireguardServiceTest,
       AStartingTunnelIsStoppedOnceItCanTakeTheRequest) {
  AddTunnelService(SERVICE_START_PENDING, StartBehavior::kStaysPending);
  int sleeps = 0;
  at_sleep_ = [&] {
    EXPECT_TRUE(sessions_.launches().empty());
    if (++sleeps == 3) {
      scm_.SetState(GetWireguardTunnelServiceName(), SERVICE_RUNNING);
    }
  };

  EXPECT_TRUE(Remove(WireGuardCommandSender::kTunnelkeep));

  EXPECT_EQ(scm_.journal(), Journal(4, true));
  EXPECT_EQ(sleeps_, std::vector<DWORD>(3, 100));
  EXPECT_EQ(sessions_.launches(), (std::vector<FakeSessionLaunchApi::Launch>{
                                      {kNotifyDisconnected, L"ann", 10}}));
  EXPECT_EQ(scm_.Find(GetWireguardTunnelServiceName()), nullptr);
  EXPECT_THAT(log_.lines(), ::testing::Contains("status: 2"));
}

// Setup removes the tunnel service from its "Installer" directory of the
// version; the users' tunnelkeep is found from there.
TEST_F(RemoveExistingWireguardServiceTest,
       SetupFindsTunnelkeepFromItsOwnPlace) {
  kit::ScopedPathOverride setup_dir(
      kit::GetPathLookup(), kit::PATH_PROGRAM_DIR,
      kit::PathName(L"C:\\Program Files\\Kestrav\\1.2.3.4\\Installer"));
  AddTunnelService(SERVICE_RUNNING);

  EXPECT_TRUE(Remove(WireGuardCommandSender::kSetup));

  EXPECT_EQ(sessions_.launches(), (std::vector<FakeSessionLaunchApi::Launch>{
                                      {kNotifyDisconnected, L"ann", 10}}));
}

}  // namespace
}  // namespace vpn
