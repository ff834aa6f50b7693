#include "vpn/tunnelkeep/status_tray/status_tray_runner_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "kit/path_lookup.h"
#include "kit/task/main_thread_executor.h"
#include "kit/task/run_loop.h"
#include "kit/task/testing/virtual_time_task_environment.h"
#include "kit/task/thread_pool.h"
#include "kit/task/waitable_event_win.h"
#include "kit/testing/fake_service_control_manager_win.h"
#include "kit/testing/fake_shell_execute_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/shell_execute.h"
#include "kit/win/windows_paths.h"
#include "vpn/common/ras_api_win.h"
#include "vpn/common/status_tray_identity.h"
#include "vpn/common/testing/fake_ras_api_win.h"
#include "vpn/common/testing/status_tray_window_lock_win.h"
#include "vpn/common/testing/vpn_names_lock_win.h"
#include "vpn/common/vpn_helper_service_names.h"
#include "vpn/common/vpn_product_pages.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/vpn_service_storage_win.h"
#include "vpn/tunnelkeep/locale_resources_win.h"
#include "vpn/tunnelkeep/status_tray/testing/fake_tray_shell_win.h"
#include "vpn/tunnelkeep/status_tray/testing/recording_wireguard_manager_client.h"
#include "vpn/tunnelkeep/status_tray/tray_shell_win.h"
#include "vpn/tunnelkeep/testing/locale_pack_bytes.h"
#include "vpn/tunnelkeep/tunnelkeep_string_ids.h"

namespace vpn {
namespace {

using install_modes::test_support::DeleteTree;
using install_modes::test_support::WriteDword;
using kit::test_support::FakeServiceControlManager;
using test_support::FakeRasApi;
using test_support::FakeTrayShell;
using test_support::RecordingWireguardManagerClient;

// Counts the manager's opens: every question the tray asks about a service
// opens it first.
class CountingServiceControlManager : public FakeServiceControlManager {
 public:
  SC_HANDLE OpenManager(DWORD access) override {
    ++opens;
    return FakeServiceControlManager::OpenManager(access);
  }
  std::atomic<int> opens{0};
};

// A RAS whose dial waits for the test's release, as a real dial waits for the
// server.
class BlockingDialRasApi : public FakeRasApi {
 public:
  DWORD Dial(const wchar_t* phonebook, RasDialParams* params,
             HRASCONN* connection) override {
    dial_started = true;
    release_dial.Wait();
    return FakeRasApi::Dial(phonebook, params, connection);
  }
  std::atomic<bool> dial_started{false};
  kit::WaitableEvent release_dial;
};

// What the tests store and read: the stable channel's real storage keys,
// under the VPN names lock, removed before and after each test; the tray
// window's fixed names under their own lock.
class StatusTrayStorage {
 public:
  StatusTrayStorage() {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    RemoveKeys();
  }
  ~StatusTrayStorage() {
    RemoveKeys();
    install_modes::SetInstallDetails(nullptr);
  }
  static void RemoveKeys() {
    DeleteTree(HKEY_CURRENT_USER, GetVpnStorageKeyPath());
    DeleteTree(HKEY_LOCAL_MACHINE, GetVpnStorageKeyPath());
  }
  static void StoreUser(const wchar_t* name, DWORD value) {
    ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, KEY_WOW64_64KEY,
                           GetVpnStorageKeyPath(), name, value));
  }
  static void StoreState(int state) {
    StoreUser(L"ConnectionState", static_cast<DWORD>(state));
  }
  static void ChooseIkev2() { StoreUser(L"WireGuardActive", 0); }

 private:
  test_support::VpnNamesLock names_lock_;
  test_support::StatusTrayWindowLock window_lock_;
};

// The tray's texts, each its English wording, in a pack of the test's own.
class TrayTexts {
 public:
  TrayTexts() {
    const kit::PathName program_dir = scratch_.Append(L"vpn");
    assets_.emplace(kit::GetPathLookup(), kit::PATH_ASSETS_DIR, program_dir);
    EXPECT_TRUE(test_support::WriteLocalePackFile(
        program_dir.Append(L"Locales").Append(L"en-US.pak"),
        test_support::MakeLocalePack({
            {kTrayTooltipDisconnectedId, L"Kestrav VPN: Disconnected"},
            {kTrayTooltipDisconnectingId, L"Kestrav VPN: Disconnecting"},
            {kTrayTooltipConnectedId, L"Kestrav VPN: Connected"},
            {kTrayTooltipConnectingId, L"Kestrav VPN: Connecting"},
            {kTrayTooltipErrorId, L"Kestrav VPN: Error"},
            {kTrayMenuStatusConnectedId, L"Status: Connected"},
            {kTrayMenuStatusDisconnectedId, L"Status: Disconnected"},
            {kTrayMenuConnectId, L"Connect"},
            {kTrayMenuDisconnectId, L"Disconnect"},
            {kTrayMenuManageAccountId, L"Manage Account"},
            {kTrayMenuAboutId, L"About Kestrav VPN"},
            {kTrayMenuRemoveIconId, L"Remove icon"},
        })));
    EXPECT_TRUE(LoadLocaleResourcesFor(L"en-US"));
  }

 private:
  kit::test_support::ScratchDir scratch_;
  std::optional<kit::ScopedPathOverride> assets_;
};

// The pieces the tray meets, faked, apart from its thread's executor.
class StatusTrayFakes {
 protected:
  StatusTrayFakes() {
    AddService(GetWireguardServiceName(), SERVICE_RUNNING);
    AddService(GetWireguardTunnelServiceName(), SERVICE_STOPPED);
    ras_.SetCredentials(L"user", L"password");
  }

  void AddService(const std::wstring& name, DWORD state) {
    FakeServiceControlManager::Service service;
    service.current_state = state;
    scm_->AddService(name, service);
  }

  StatusTrayRunner::Dependencies Dependencies() {
    StatusTrayRunner::Dependencies dependencies;
    dependencies.service_control_manager = scm_;
    dependencies.manager_client = &client_;
    dependencies.ras_task_runner = pool_.CreateTaskRunner();
    return dependencies;
  }

  // The last tooltip the icon was given.
  std::wstring Tooltip() const {
    for (auto call = shell_.icon_calls().rbegin();
         call != shell_.icon_calls().rend(); ++call) {
      if (call->flags & NIF_TIP) return call->tooltip;
    }
    return L"";
  }

  StatusTrayStorage storage_;
  TrayTexts texts_;
  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};
  FakeTrayShell shell_;
  ScopedTrayShellOverride shell_override_{&shell_};
  BlockingDialRasApi ras_;
  ScopedRasApiOverride ras_override_{&ras_};
  kit::test_support::ScratchDir roaming_;
  kit::ScopedPathOverride roaming_override_{
      kit::GetPathLookup(), kit::PATH_ROAMING_APP_DATA, roaming_.path()};
  kit::test_support::FakeShellExecute shell_execute_;
  kit::ScopedShellExecuteOverride shell_execute_override_{&shell_execute_};
  std::shared_ptr<CountingServiceControlManager> scm_ =
      std::make_shared<CountingServiceControlManager>();
  RecordingWireguardManagerClient client_;
  kit::ThreadPool pool_{1};
};

class StatusTrayRunnerTest : public StatusTrayFakes, public ::testing::Test {
 protected:
  ~StatusTrayRunnerTest() override {
    if (runner_) runner_->Stop();
  }

  StatusTrayRunner& Start() {
    runner_ = std::make_unique<StatusTrayRunner>(Dependencies());
    runner_->Start([this] { ++quits_; });
    return *runner_;
  }

  // Runs the thread's tasks and messages until `done` holds; false when it
  // does not within a few seconds (a watch that never fires).
  template <typename Predicate>
  bool RunUntil(Predicate done) {
    for (int i = 0; i < 500; ++i) {
      kit::RunLoop().RunUntilIdle();
      if (done()) return true;
      ::Sleep(10);
    }
    return false;
  }

  kit::MainThreadExecutor executor_{kit::MessagePumpType::kWindowsMessages};
  std::unique_ptr<StatusTrayRunner> runner_;
  int quits_ = 0;
};

// What the tray shows and writes back at its start, by protocol, the state
// of the VPN and the stored value.
TEST_F(StatusTrayRunnerTest, TheStartShowsTheStateByTheseRules) {
  struct Case {
    const char* what;
    bool ikev2;
    DWORD tunnel_state;
    bool ras_connected;
    std::optional<int> stored;
    int shown;
    std::optional<int> stored_after;
    const wchar_t* tooltip;
  };
  const Case cases[] = {
      {"nothing stored, nothing runs", false, SERVICE_STOPPED, false,
       std::nullopt, 1, std::nullopt, L"Kestrav VPN: Disconnected"},
      {"the browser's CONNECTING before the tunnel runs", false,
       SERVICE_STOPPED, false, 2, 2, 2, L"Kestrav VPN: Connecting"},
      {"a stored CONNECTED corrected", false, SERVICE_STOPPED, false, 0, 1, 1,
       L"Kestrav VPN: Disconnected"},
      {"a running tunnel", false, SERVICE_RUNNING, false, std::nullopt, 0, 0,
       L"Kestrav VPN: Connected"},
      {"a starting tunnel counts as connected", false, SERVICE_START_PENDING,
       false, 1, 0, 0, L"Kestrav VPN: Connected"},
      {"CONNECT_FAILED", false, SERVICE_STOPPED, false, 5, 5, 5,
       L"Kestrav VPN: Error"},
      {"CONNECT_NOT_ALLOWED", false, SERVICE_STOPPED, false, 4, 4, 4,
       L"Kestrav VPN: Error"},
      {"an unknown stored value shows as DISCONNECTED", false, SERVICE_STOPPED,
       false, 9, 9, 9, L"Kestrav VPN: Disconnected"},
      {"IKEv2 not connected, whatever the tunnel service", true,
       SERVICE_RUNNING, false, 0, 1, 1, L"Kestrav VPN: Disconnected"},
      {"IKEv2 connected", true, SERVICE_STOPPED, true, 1, 0, 0,
       L"Kestrav VPN: Connected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StatusTrayStorage::RemoveKeys();
    if (c.ikev2) StatusTrayStorage::ChooseIkev2();
    if (c.stored) StatusTrayStorage::StoreState(*c.stored);
    scm_->SetState(GetWireguardTunnelServiceName(), c.tunnel_state);
    FakeRasApi::Connection connection;
    connection.entry_name = GetVpnEntryNameWide();
    connection.handle = FakeRasApi::Handle(1);
    if (c.ras_connected && ras_.connections().empty()) {
      ras_.AddConnection(connection);
    }
    log_.Clear();

    Start();
    ASSERT_TRUE(runner_->shown_state());
    EXPECT_EQ(static_cast<int>(*runner_->shown_state()), c.shown);
    EXPECT_EQ(ReadConnectionState(), c.stored_after);
    EXPECT_EQ(Tooltip(), c.tooltip);
    if (c.shown == 9) {
      EXPECT_NE(log_.text().find("UpdateConnectionState:Unknown "
                                 "ConnectionState value: 9"),
                std::string::npos);
    }
    runner_->Stop();
    runner_.reset();
  }
}

TEST_F(StatusTrayRunnerTest, AnErrorStaysUntilADefiniteStateReplacesIt) {
  StatusTrayStorage::StoreState(5);
  Start();
  struct Step {
    int stored;
    int shown;
  };
  // CONNECTING and DISCONNECTING keep the error; DISCONNECTED replaces it,
  // after which CONNECTING shows.
  const Step steps[] = {{2, 5}, {3, 5}, {1, 1}, {2, 2}, {5, 5}, {0, 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.stored);
    StatusTrayStorage::StoreState(step.stored);
    runner_->OnRasConnectionStateChanged();
    EXPECT_EQ(static_cast<int>(*runner_->shown_state()), step.shown);
  }
  EXPECT_NE(log_.text().find("UpdateConnectionState skip state: CONNECTING"),
            std::string::npos);
}

// The menu by state: the status line disabled, then Connect or Disconnect.
TEST_F(StatusTrayRunnerTest, TheMenuFollowsTheConnection) {
  struct Case {
    DWORD tunnel_state;
    const wchar_t* status;
    int action;
    const wchar_t* action_label;
  };
  const Case cases[] = {
      {SERVICE_STOPPED, L"Status: Disconnected", 1001, L"Connect"},
      {SERVICE_RUNNING, L"Status: Connected", 1002, L"Disconnect"},
      {SERVICE_START_PENDING, L"Status: Connected", 1002, L"Disconnect"},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tunnel_state);
    scm_->SetState(GetWireguardTunnelServiceName(), c.tunnel_state);
    TrayMenuModel model(runner_.get());
    model.AddItem(1, L"left over");
    model.MenuWillShow();
    struct Item {
      bool separator;
      int command;
      std::wstring label;
      bool enabled;
    };
    const std::vector<Item> expected = {
        {false, 1003, c.status, false},
        {false, c.action, c.action_label, true},
        {true, 0, L"", true},
        {false, 1004, L"Manage Account", true},
        {false, 1005, L"About Kestrav VPN", true},
        {true, 0, L"", true},
        {false, 1000, L"Remove icon", true},
    };
    ASSERT_EQ(model.items().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(model.items()[i].is_separator, expected[i].separator);
      if (expected[i].separator) continue;
      EXPECT_EQ(model.items()[i].command_id, expected[i].command);
      EXPECT_EQ(model.items()[i].label, expected[i].label);
      EXPECT_EQ(model.items()[i].enabled, expected[i].enabled);
    }
  }
}

TEST_F(StatusTrayRunnerTest, RemoveIconStoresItHiddenAndEndsTheTray) {
  Start();
  ASSERT_TRUE(runner_->tray_window());
  runner_->ExecuteCommand(1000, 0);
  EXPECT_FALSE(IsTrayIconEnabled());
  EXPECT_FALSE(runner_->tray_window());
  EXPECT_EQ(quits_, 1);
  EXPECT_EQ(shell_.icon_calls().back().message, static_cast<DWORD>(NIM_DELETE));
}

TEST_F(StatusTrayRunnerTest, CloseEndsTheTrayAndKeepsTheIconEnabled) {
  Start();
  runner_->ExecuteCommand(1006, 0);
  runner_->ExecuteCommand(1006, 0);
  EXPECT_TRUE(IsTrayIconEnabled());
  EXPECT_FALSE(runner_->tray_window());
  EXPECT_EQ(quits_, 1);
}

TEST_F(StatusTrayRunnerTest, WireguardCommandsGoThroughTheManagerClient) {
  StatusTrayStorage::StoreUser(L"AllowLanTraffic", 0);
  Start();
  runner_->ExecuteCommand(1001, 0);
  runner_->ExecuteCommand(1003, 0);
  runner_->ExecuteCommand(4711, 0);
  runner_->ExecuteCommand(1002, 0);
  ASSERT_EQ(client_.calls().size(), 2u);
  const RecordingWireguardManagerClient::Call& enable = client_.calls()[0];
  EXPECT_TRUE(enable.enable);
  EXPECT_EQ(
      enable.public_key + enable.private_key + enable.address + enable.endpoint,
      "");
  EXPECT_FALSE(enable.allow_lan_traffic);
  EXPECT_FALSE(enable.smart_proxy_url);
  EXPECT_FALSE(client_.calls()[1].enable);

  // The service started the tunnel: the reply shows it.
  scm_->SetState(GetWireguardTunnelServiceName(), SERVICE_RUNNING);
  ASSERT_TRUE(client_.Answer(true));
  EXPECT_EQ(runner_->shown_state(), ConnectionState::CONNECTED);
  scm_->SetState(GetWireguardTunnelServiceName(), SERVICE_STOPPED);
  ASSERT_TRUE(client_.Answer(false));
  EXPECT_EQ(runner_->shown_state(), ConnectionState::DISCONNECTED);
  EXPECT_NE(log_.text().find("OnConnected:1"), std::string::npos);
  EXPECT_NE(log_.text().find("OnDisconnected:0"), std::string::npos);
  EXPECT_TRUE(ras_.dials().empty());
}

TEST_F(StatusTrayRunnerTest, ARemovedTrayIgnoresLateReplies) {
  Start();
  runner_->ExecuteCommand(1001, 0);
  runner_->Stop();
  runner_.reset();
  EXPECT_TRUE(client_.Answer(true));
}

TEST_F(StatusTrayRunnerTest, ThePagesOpenThroughTheShellOnAWorker) {
  shell_execute_.Decline(ERROR_NO_ASSOCIATION);
  Start();
  runner_->ExecuteCommand(1004, 0);
  runner_->ExecuteCommand(1005, 0);
  ASSERT_TRUE(RunUntil([&] {
    return log_.text().find(kVpnProductPageUrl) != std::string::npos &&
           log_.text().find(kVpnAccountPageUrl) != std::string::npos;
  }));
  ASSERT_EQ(shell_execute_.calls().size(), 2u);
  std::vector<std::wstring> files;
  for (const auto& call : shell_execute_.calls()) {
    EXPECT_EQ(call.verb, L"open");
    EXPECT_EQ(call.show, SW_SHOWNORMAL);
    EXPECT_EQ(call.parameters, L"");
    files.push_back(call.file);
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files,
            (std::vector<std::wstring>{L"https://account.kestrav.com/account/",
                                       L"https://kestrav.com/firewall-vpn/"}));
  EXPECT_NE(log_.text().find(std::string("Failed to open url in browser:") +
                             kVpnAccountPageUrl),
            std::string::npos);
}

// The dial blocks for as long as the server takes; the tray's thread goes
// on running its tasks meanwhile, and the dial's result arrives as a reply.
TEST_F(StatusTrayRunnerTest, AnIkev2DialRunsOffTheTraysThread) {
  StatusTrayStorage::ChooseIkev2();
  Start();
  ras_.SetDialResult(0, FakeRasApi::Handle(7));
  runner_->ExecuteCommand(1001, 0);
  // The tray's thread must not block, so it waits by running its tasks.
  ASSERT_TRUE(RunUntil([&] { return ras_.dial_started.load(); }));

  bool ran = false;
  kit::SequencedTaskRunner::GetCurrentDefault()->PostTask(
      "test", [&ran] { ran = true; });
  EXPECT_TRUE(RunUntil([&] { return ran; }));
  EXPECT_EQ(log_.text().find("OnConnected"), std::string::npos);

  FakeRasApi::Connection connection;
  connection.entry_name = GetVpnEntryNameWide();
  connection.handle = FakeRasApi::Handle(7);
  ras_.AddConnection(connection);
  ras_.release_dial.Signal();
  ASSERT_TRUE(RunUntil(
      [&] { return log_.text().find("OnConnected:1") != std::string::npos; }));
  EXPECT_EQ(runner_->shown_state(), ConnectionState::CONNECTED);
  ASSERT_EQ(ras_.dials().size(), 1u);
  EXPECT_EQ(ras_.dials()[0].entry_name, GetVpnEntryNameWide());
  EXPECT_TRUE(client_.calls().empty());

  runner_->ExecuteCommand(1002, 0);
  ASSERT_TRUE(RunUntil([&] {
    return log_.text().find("OnDisconnected:1") != std::string::npos;
  }));
  EXPECT_EQ(ras_.hang_ups(), std::vector<HRASCONN>{FakeRasApi::Handle(7)});
}

// Why the dial goes to the pool: the tray's thread carries the must-not-block
// mark, and the dial blocks.
TEST(StatusTrayRasDeathTest, ADialOnTheTraysThreadWouldEndTheTray) {
  EXPECT_DEATH(
      {
        install_modes::test_support::UseInstallDetails(
            install_modes::kStableIndex, L"");
        kit::MainThreadExecutor executor;
        ConnectRasEntry();
      },
      "must not block");
}

// WireGuard watches the tunnelkeep service while disconnected; turning to
// IKEv2 while the tray runs drops that watch for RAS's.
TEST_F(StatusTrayRunnerTest, AProtocolSwitchMovesTheWatchToRas) {
  Start();
  EXPECT_TRUE(runner_->IsSubscribed());
  EXPECT_EQ(runner_->WatchedServiceName(), GetWireguardServiceName());
  EXPECT_FALSE(runner_->IsRasConnectionMonitoring());
  EXPECT_TRUE(runner_->IsWatchingStorage());

  StatusTrayStorage::ChooseIkev2();
  ASSERT_TRUE(RunUntil([&] { return runner_->IsRasConnectionMonitoring(); }));
  EXPECT_FALSE(runner_->IsSubscribed());
  EXPECT_EQ(ras_.subscriptions().size(), 1u);
  // The watch is armed again after the tray's own update.
  EXPECT_TRUE(runner_->IsWatchingStorage());
}

TEST_F(StatusTrayRunnerTest, AStoppedTunnelIsShownAndTheWatchMoves) {
  scm_->SetState(GetWireguardTunnelServiceName(), SERVICE_RUNNING);
  Start();
  EXPECT_EQ(runner_->WatchedServiceName(), GetWireguardTunnelServiceName());
  scm_->SetState(GetWireguardTunnelServiceName(), SERVICE_STOPPED);
  ASSERT_TRUE(RunUntil(
      [&] { return runner_->shown_state() == ConnectionState::DISCONNECTED; }));
  EXPECT_EQ(ReadConnectionState(), 1);
  EXPECT_EQ(runner_->WatchedServiceName(), GetWireguardServiceName());
}

TEST_F(StatusTrayRunnerTest, AnIconDisabledInStorageEndsTheTray) {
  Start();
  StatusTrayStorage::StoreUser(L"EnableTrayIcon", 0);
  ASSERT_TRUE(RunUntil([&] { return quits_ == 1; }));
  EXPECT_FALSE(runner_->tray_window());
}

// A tray in a steady state asks nothing and runs nothing: it never polls.
class StatusTrayVirtualTimeTest : public StatusTrayFakes,
                                  public ::testing::Test {
 protected:
  kit::test_support::VirtualTimeTaskEnvironment environment_;
};

TEST_F(StatusTrayVirtualTimeTest, ASteadyTrayIsIdleForAnHour) {
  for (const bool ikev2 : {false, true}) {
    SCOPED_TRACE(ikev2);
    StatusTrayStorage::RemoveKeys();
    if (ikev2) StatusTrayStorage::ChooseIkev2();
    StatusTrayRunner runner(Dependencies());
    runner.Start([] {});
    environment_.RunUntilIdle();
    const int opens = scm_->opens;
    const int enumerations = ras_.enum_connections_calls();
    const size_t icon_calls = shell_.icon_calls().size();

    environment_.FastForwardBy(std::chrono::hours(1));
    EXPECT_EQ(scm_->opens, opens);
    EXPECT_EQ(ras_.enum_connections_calls(), enumerations);
    EXPECT_EQ(shell_.icon_calls().size(), icon_calls);
    runner.Stop();
  }
}

// The checks before the loop: each ends the tray quietly with 0.
class StatusTrayRunMessageLoopTest : public StatusTrayFakes,
                                     public ::testing::Test {};

TEST_F(StatusTrayRunMessageLoopTest, TheChecksEndTheTrayBeforeItShows) {
  struct Case {
    const char* what;
    bool icon_disabled;
    bool other_tray;
    const char* log;
  };
  const Case cases[] = {
      {"hidden by the user", true, false, "Tray icon was hidden by user."},
      {"a second tray", false, true, "Tray icon is already visible."},
      {"WireGuard without a configuration", false, false,
       "Last used config not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StatusTrayStorage::RemoveKeys();
    if (c.icon_disabled) StatusTrayStorage::StoreUser(L"EnableTrayIcon", 0);
    std::unique_ptr<StatusTrayWindow> other;
    if (c.other_tray) other = std::make_unique<StatusTrayWindow>();
    const size_t icon_calls = shell_.icon_calls().size();
    log_.Clear();
    StatusTrayRunner runner(Dependencies());
    EXPECT_EQ(runner.RunMessageLoop(), 0);
    EXPECT_NE(log_.text().find(c.log), std::string::npos);
    EXPECT_EQ(shell_.icon_calls().size(), icon_calls);
  }
}

// IKEv2 needs no configuration file: the tray shows, and the installer's
// close command from another thread ends it.
TEST_F(StatusTrayRunMessageLoopTest, Ikev2ShowsWithoutAConfiguration) {
  StatusTrayStorage::ChooseIkev2();
  std::atomic<LRESULT> answer{0};
  std::thread installer([&answer] {
    const UINT message =
        ::RegisterWindowMessageW(kStatusTrayCommandMessageName);
    for (int i = 0; i < 500; ++i) {
      if (HWND tray =
              ::FindWindowExW(nullptr, nullptr, kStatusTrayWindowClassName,
                              kStatusTrayWindowTitle)) {
        answer = ::SendMessageW(tray, message, 1006, 0);
        return;
      }
      ::Sleep(10);
    }
  });
  StatusTrayRunner runner(Dependencies());
  EXPECT_EQ(runner.RunMessageLoop(), 0);
  installer.join();
  EXPECT_EQ(answer, 1);
  ASSERT_FALSE(shell_.icon_calls().empty());
  EXPECT_EQ(shell_.icon_calls().front().message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(Tooltip(), L"Kestrav VPN: Disconnected");
}

}  // namespace
}  // namespace vpn
