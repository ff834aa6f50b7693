#include "vpn/tunnelkeep/service/tunnel_process_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/logging.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_path_acl_win.h"
#include "kit/testing/fake_service_control_manager_win.h"
#include "kit/win/file_util.h"
#include "vpn/common/testing/fake_filtering_platform_win.h"
#include "vpn/common/testing/fake_ip_helper_win.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/vpn_service_storage_win.h"
#include "vpn/tunnelkeep/service/config_file_win.h"
#include "vpn/tunnelkeep/service/testing/fake_tunnel_library_win.h"
#include "vpn/tunnelkeep/service/testing/tunnel_service_environment_win.h"
#include "vpn/tunnelkeep/service/testing/virtual_watchdog_timers_win.h"
#include "vpn/tunnelkeep/service/tunnel_adapter_name.h"
#include "vpn/tunnelkeep/service/tunnel_process_environment_win.h"
#include "vpn/tunnelkeep/service/tunnel_service_control_win.h"
#include "vpn/tunnelkeep/service/tunnel_shutdown.h"

namespace vpn {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Operation = kit::test_support::FakeServiceControlManager::Operation;
using Lines = std::vector<std::string>;

constexpr UINT64 kProcessTunnelLuid = 0x7E57;

// Records the end of the settle watchdog's wait beside the firewall's calls.
class JournaledTimers : public test_support::VirtualWatchdogTimers {
 public:
  explicit JournaledTimers(Lines* journal) : journal_(journal) {}
  bool WaitForSignal(kit::WaitableEvent& event,
                     std::chrono::seconds limit) override {
    const bool signalled = VirtualWatchdogTimers::WaitForSignal(event, limit);
    journal_->push_back("settle watchdog ends");
    return signalled;
  }

 private:
  Lines* const journal_;
};

// Records the teardown of the watcher beside the firewall's calls.
class JournaledIpHelper : public test_support::FakeIpHelper {
 public:
  explicit JournaledIpHelper(Lines* journal) : journal_(journal) {}
  DWORD CancelChangeNotify(HANDLE notification) override {
    const DWORD result = FakeIpHelper::CancelChangeNotify(notification);
    journal_->push_back("CancelMibChangeNotify2");
    return result;
  }

 private:
  Lines* const journal_;
};

// Public: the rows of the failure table arrange the fakes.
class TunnelProcessTest : public test_support::TunnelServiceEnvironment {
 public:
  void SetUp() override {
    TunnelServiceEnvironment::SetUp();
    kit::test_support::FakeServiceControlManager::Service service;
    service.current_state = SERVICE_RUNNING;
    service.failure_actions = {.reset_period = 86400,
                               .actions = {{SC_ACTION_RESTART, 1000}}};
    scm_.AddService(GetWireguardTunnelServiceName(), service);
    ASSERT_TRUE(::CreateDirectoryW(config_tree().value().c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(given_dir().value().c_str(), nullptr));
  }

  kit::PathName given_dir() const { return config_tree().Append(L"given"); }
  kit::PathName given_path() const {
    return given_dir().Append(L"wireguard.orvane.conf");
  }
  void WriteGivenConfig(bool allow_lan_traffic) {
    ASSERT_TRUE(WriteConfigFile(given_path(),
                                test_support::TestConfig(allow_lan_traffic)));
  }

  TunnelProcessEnvironment Environment() {
    TunnelProcessEnvironment environment;
    environment.filtering_platform = &platform_;
    environment.ip_helper = &ip_helper_;
    environment.service_control_manager = &scm_;
    environment.load_tunnel_library = library_.Loader();
    environment.timers = &timers_;
    environment.start_thread = [this](std::function<void()> body) {
      ++threads_started_;
      return fail_threads_ ? kit::OwnedHandle()
                           : StartPlainThread(std::move(body));
    };
    environment.terminate_process = [this](UINT exit_code) {
      timers_.Terminate(exit_code);
    };
    return environment;
  }

  int Run(const kit::PathName& path) {
    const TunnelProcessEnvironment environment = Environment();
    return RunWireguardTunnelService(path, environment);
  }

  // The commands started in the users' sessions, in order.
  std::vector<std::wstring> Commands() const {
    std::vector<std::wstring> commands;
    for (const auto& launch : sessions_.launches()) {
      const size_t at = launch.command_line.rfind(L"--");
      commands.push_back(launch.command_line.substr(at + 2));
    }
    return commands;
  }

  bool FailureActionsCleared() const {
    const auto& actions =
        scm_.Find(GetWireguardTunnelServiceName())->failure_actions;
    return actions->actions.empty() && actions->reset_period == 0;
  }

  bool LogHas(const std::string& text) const {
    return log_.text().find(text) != std::string::npos;
  }

  // The adapter the library brings up for `config_path`, announced as the
  // system would.
  void BringUpAdapter(const kit::PathName& config_path) {
    ip_helper_.AddAdapter({.alias = GetTunnelAdapterName(config_path),
                           .luid = kProcessTunnelLuid,
                           .type = IF_TYPE_PROP_VIRTUAL});
    ip_helper_.Fire(MibAddInstance);
  }

  // What is left in "tunnel" beside the given file.
  std::vector<std::wstring> TunnelDirEntries() const {
    return NamesIn(given_dir().Append(L"tunnel"));
  }

  bool HasFilter(const std::string& name) const {
    for (const std::string& line : platform_.filter_lines()) {
      if (line.rfind(name + " |", 0) == 0) return true;
    }
    return false;
  }

  Lines journal_;
  test_support::FakeFilteringPlatform platform_;
  JournaledIpHelper ip_helper_{&journal_};
  kit::test_support::FakeServiceControlManager scm_;
  JournaledTimers timers_{&journal_};
  std::function<bool(const kit::PathName&)> tunnel_ = [](const kit::PathName&) {
    return true;
  };
  test_support::FakeTunnelLibrary library_{
      [this](const kit::PathName& path) { return tunnel_(path); }};
  std::atomic<int> threads_started_{0};
  bool fail_threads_ = false;
};

// One row of the failure table: what goes wrong, and how the run ends.
struct FailureRow {
  const char* name;
  bool allow_lan_traffic;
  std::function<void(TunnelProcessTest*)> arrange;
  int exit_code;
  std::vector<std::wstring> commands;
  bool failure_actions_cleared;
  const char* log_line;
};

class TunnelProcessFailureTest
    : public TunnelProcessTest,
      public ::testing::WithParamInterface<FailureRow> {};

TEST_P(TunnelProcessFailureTest, EndsAsItsRowSays) {
  const FailureRow& row = GetParam();
  WriteGivenConfig(row.allow_lan_traffic);
  IncrementTunnelLaunchesCounter();
  row.arrange(this);

  EXPECT_EQ(Run(given_path()), row.exit_code);
  EXPECT_EQ(Commands(), row.commands);
  EXPECT_EQ(FailureActionsCleared(), row.failure_actions_cleared);
  EXPECT_EQ(LaunchesCounter(),
            row.exit_code == 0 ? std::nullopt : std::optional<DWORD>(1));
  EXPECT_TRUE(LogHas(row.log_line)) << log_.text();
  // Whatever happened, no filter and no private copy is left.
  EXPECT_EQ(platform_.open_session_count(), 0u);
  EXPECT_THAT(TunnelDirEntries(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    , TunnelProcessFailureTest,
    ::testing::ValuesIn(std::vector<FailureRow>{
        {"MissingLibrary",
         true,
         [](TunnelProcessTest* t) {
           t->library_.FailLoads(ERROR_MOD_NOT_FOUND);
         },
         1,
         {},
         false,
         "RunWireguardTunnelService: WireGuardTunnelService not found error: "},
        {"MissingExport",
         true,
         [](TunnelProcessTest* t) {
           t->library_.FailLoads(ERROR_PROC_NOT_FOUND);
         },
         1,
         {},
         false,
         "RunWireguardTunnelService: WireGuardTunnelService not found error: "},
        {"Firewall",
         true,
         [](TunnelProcessTest* t) {
           t->platform_.FailCall(1, ERROR_ACCESS_DENIED);
         },
         1,
         {L"notify-disconnected"},
         true,
         "Unable to install the firewall, refusing to connect unprotected"},
        {"Watcher",
         true,
         [](TunnelProcessTest* t) {
           t->ip_helper_.FailNextNotification(ERROR_NOT_SUPPORTED);
         },
         1,
         {L"notify-disconnected"},
         true,
         "Unable to watch for the tunnel adapter, refusing to connect "
         "without a firewall"},
        {"Watchdog",
         true,
         [](TunnelProcessTest* t) { t->fail_threads_ = true; },
         1,
         {L"notify-disconnected"},
         true,
         "Unable to start the firewall watchdog, refusing to connect without "
         "a way to detect an unprotected tunnel"},
        {"ExportFalse",
         false,
         [](TunnelProcessTest* t) {
           t->tunnel_ = [](const kit::PathName&) { return false; };
         },
         1,
         {L"notify-connected", L"notify-disconnected"},
         false,
         "Tunnel stopped, result: false"},
        {"ExportTrue",
         false,
         [](TunnelProcessTest*) {},
         0,
         {L"notify-connected"},
         false,
         "Tunnel stopped, result: true"},
    }),
    [](const ::testing::TestParamInfo<FailureRow>& info) {
      return std::string(info.param.name);
    });

TEST_F(TunnelProcessTest, AnEmptyPathEndsAtOnceWithNothingSent) {
  EXPECT_EQ(Run(kit::PathName()), 1);
  EXPECT_TRUE(LogHas("Wrong path to config file: "));
  EXPECT_THAT(Commands(), IsEmpty());
  EXPECT_THAT(library_.records(), IsEmpty());
  EXPECT_FALSE(FailureActionsCleared());
}

TEST_F(TunnelProcessTest, ADefaultRouteRunsWithoutFirewallConnectedFirst) {
  WriteGivenConfig(/*allow_lan_traffic=*/false);
  tunnel_ = [this](const kit::PathName&) {
    EXPECT_EQ(Commands(), std::vector<std::wstring>{L"notify-connected"});
    return true;
  };
  EXPECT_EQ(Run(given_path()), 0);
  EXPECT_THAT(platform_.calls(), IsEmpty());
  EXPECT_EQ(threads_started_, 0);
}

// The core promise: by the time the tunnel runs, the kill switch is in force.
TEST_F(TunnelProcessTest, ASplitTunnelRunsOnlyBehindTheFirewall) {
  WriteGivenConfig(/*allow_lan_traffic=*/true);
  tunnel_ = [this](const kit::PathName& path) {
    EXPECT_EQ(platform_.open_session_count(), 1u);
    EXPECT_TRUE(HasFilter("Block all"));
    EXPECT_FALSE(HasFilter("Permit tunnel interface"));
    EXPECT_EQ(Commands(), std::vector<std::wstring>{L"notify-connected"});
    BringUpAdapter(path);
    EXPECT_TRUE(HasFilter("Permit tunnel interface"));
    EXPECT_FALSE(
        HasFilter("Permit DNS for DNS Client service while connecting"));
    return true;
  };
  EXPECT_EQ(Run(given_path()), 0);
  // The watchdog saw the adapter settle and ended without a word.
  EXPECT_EQ(timers_.records(), Lines{"wait 30s"});
  EXPECT_FALSE(LogHas("WireGuard firewall was not installed"));
  EXPECT_EQ(Commands(), std::vector<std::wstring>{L"notify-connected"});
  EXPECT_EQ(platform_.open_session_count(), 0u);
  EXPECT_EQ(ip_helper_.registration_count(), 0u);
}

TEST_F(TunnelProcessTest, AnAdapterNeverSeenEndsTheTunnelAndThenTheProcess) {
  WriteGivenConfig(/*allow_lan_traffic=*/true);
  timers_.set_settle_limit_passes(true);
  tunnel_ = [this](const kit::PathName&) {
    timers_.WaitForTermination();
    // Only this program, loopback, DHCP and local networks pass now.
    EXPECT_TRUE(HasFilter("Block all"));
    EXPECT_FALSE(
        HasFilter("Permit DNS for DNS Client service while connecting"));
    return true;
  };
  EXPECT_EQ(Run(given_path()), 0);
  EXPECT_EQ(timers_.records(), (Lines{"wait 30s", "sleep 15s", "terminate 1"}));
  EXPECT_EQ(Commands(), (std::vector<std::wstring>{L"notify-connected",
                                                   L"notify-disconnected"}));
  EXPECT_THAT(scm_.journal(), Contains(L"ControlService 1"));
  EXPECT_TRUE(
      LogHas("WireGuard firewall was not installed within 30s, disconnecting"));
  EXPECT_TRUE(
      LogHas("Tunnel service failed to exit within 15s, forcing "
             "process termination to drop WFP firewall"));
}

TEST_F(TunnelProcessTest, TearsDownTheWatchdogThenTheWatcherThenTheFirewall) {
  WriteGivenConfig(/*allow_lan_traffic=*/true);
  tunnel_ = [this](const kit::PathName&) {
    platform_.set_journal(&journal_);
    return true;
  };
  EXPECT_EQ(Run(given_path()), 0);
  platform_.set_journal(nullptr);
  EXPECT_EQ(journal_, (Lines{"settle watchdog ends", "CancelMibChangeNotify2",
                             "FwpmEngineClose0"}));
  const std::vector<std::wstring> records = library_.records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records.back(), L"unload");
}

TEST_F(TunnelProcessTest, RunsAPrivateCopyMadeWithItsDescriptors) {
  WriteGivenConfig(/*allow_lan_traffic=*/false);
  const kit::PathName tunnel_dir = given_dir().Append(L"tunnel");
  ASSERT_TRUE(::CreateDirectoryW(tunnel_dir.value().c_str(), nullptr));
  ASSERT_TRUE(WriteConfigFile(tunnel_dir.Append(L"old.orvane.conf"), "old"));
  std::optional<std::string> copied;
  tunnel_ = [&copied](const kit::PathName& path) {
    copied = ReadConfigFile(path);
    return true;
  };
  const size_t recorded = acl_.descriptors().size();

  EXPECT_EQ(Run(given_path()), 0);

  const kit::PathName copy = library_.last_config_path();
  EXPECT_EQ(copy.DirName().DirName(), tunnel_dir);
  EXPECT_THAT(kit::WideToUTF8(copy.BaseName().value()),
              ::testing::MatchesRegex("\\d+\\.orvane\\.conf"));
  EXPECT_EQ(copied, test_support::TestConfig(false));
  using Descriptor = kit::test_support::FakePathAcl::Descriptor;
  const std::vector<Descriptor> added(acl_.descriptors().begin() + recorded,
                                      acl_.descriptors().end());
  EXPECT_EQ(
      added,
      (std::vector<Descriptor>{
          {L"CreateDirectory", tunnel_dir.value(), kConfigDirectorySddl},
          {L"CreateDirectory", copy.DirName().value(), kConfigDirectorySddl},
          {L"CreateFile", copy.value(), kConfigFileSddl}}));
  // The old run's files went first, this run's copy when it ended.
  EXPECT_FALSE(kit::PathExists(tunnel_dir.Append(L"old.orvane.conf")));
  EXPECT_FALSE(kit::PathExists(copy.DirName()));
  EXPECT_TRUE(kit::PathExists(given_path()));
}

TEST_F(TunnelProcessTest, ACopyThatCannotBeProtectedIsDroppedForTheGivenFile) {
  WriteGivenConfig(/*allow_lan_traffic=*/false);
  acl_.Fail(kit::test_support::FakePathAcl::Operation::kCreateFile,
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(Run(given_path()), 0);
  EXPECT_EQ(library_.last_config_path(), given_path());
}

TEST_F(TunnelProcessTest, ATunnelDirectoryThatCannotBeMadeEndsTheRun) {
  WriteGivenConfig(/*allow_lan_traffic=*/false);
  acl_.Fail(kit::test_support::FakePathAcl::Operation::kCreateDirectory,
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(Run(given_path()), 1);
  EXPECT_TRUE(LogHas("RunWireguardTunnelService: Failed to create temp dir"));
  EXPECT_THAT(library_.records(), IsEmpty());
  EXPECT_THAT(Commands(), IsEmpty());
}

TEST_F(TunnelProcessTest, ShowsTheLastErrorOfAFailedTunnelElseAServiceError) {
  WriteGivenConfig(/*allow_lan_traffic=*/false);
  for (const auto& [error, shown] : std::vector<std::pair<DWORD, std::string>>{
           {ERROR_ACCESS_DENIED, "Failed to activate tunnel service (0x5): "},
           {ERROR_SUCCESS, "Failed to activate tunnel service (0x42A): "}}) {
    log_.Clear();
    tunnel_ = [error](const kit::PathName&) {
      ::SetLastError(error);
      return false;
    };
    EXPECT_EQ(Run(given_path()), 1);
    EXPECT_TRUE(LogHas(shown)) << log_.text();
  }
}

class TunnelShutdownTest : public TunnelProcessTest {};

TEST_F(TunnelShutdownTest, ASecondShutdownStartsNoSecondExitWatchdog) {
  const TunnelProcessEnvironment environment = Environment();
  TunnelShutdown shutdown(environment);
  shutdown.ShutdownTunnel();
  // Accepted again, so that nothing but the watchdog ends the process.
  scm_.SetState(GetWireguardTunnelServiceName(), SERVICE_RUNNING);
  shutdown.ShutdownTunnel();
  timers_.WaitForTermination();
  EXPECT_EQ(threads_started_, 1);
  EXPECT_EQ(timers_.records(), (Lines{"sleep 15s", "terminate 1"}));
  EXPECT_EQ(std::count(scm_.journal().begin(), scm_.journal().end(),
                       L"ControlService 1"),
            2);
}

TEST_F(TunnelShutdownTest, AFailedStopRequestTerminatesAtOnce) {
  scm_.Fail(Operation::kControlService, ERROR_ACCESS_DENIED);
  const TunnelProcessEnvironment environment = Environment();
  TunnelShutdown shutdown(environment);
  shutdown.ShutdownTunnel();
  EXPECT_EQ(timers_.records(), Lines{"terminate 1"});
  EXPECT_EQ(threads_started_, 0);
  EXPECT_TRUE(
      LogHas("RequestTunnelShutdown failed, terminating process "
             "immediately"));
}

TEST_F(TunnelShutdownTest, RequestTunnelShutdownNamesTheCallThatFailed) {
  for (const auto& [operation, line] :
       std::vector<std::pair<Operation, std::string>>{
           {Operation::kOpenManager, "::OpenSCManager failed, error: 0x5"},
           {Operation::kOpenService, "::OpenService failed, error: 0x5"},
           {Operation::kControlService,
            "::ControlService failed to stop the tunnel, error: 0x5"}}) {
    log_.Clear();
    scm_.Fail(operation, ERROR_ACCESS_DENIED);
    EXPECT_FALSE(RequestTunnelShutdown(scm_));
    EXPECT_TRUE(LogHas(line)) << log_.text();
  }
  EXPECT_TRUE(RequestTunnelShutdown(scm_));
  EXPECT_EQ(scm_.Find(GetWireguardTunnelServiceName())->current_state,
            static_cast<DWORD>(SERVICE_STOPPED));
}

}  // namespace
}  // namespace vpn
