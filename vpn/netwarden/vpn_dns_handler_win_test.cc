// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include "vpn/netwarden/vpn_dns_handler_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "kit/command_line_args.h"
#include "kit/string_conversions.h"
#include "kit/task/run_loop.h"
#include "kit/task/testing/virtual_time_task_environment.h"
#include "kit/task/testing/wait_callbacks_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/owned_handle.h"
#include "kit/win/registry_key.h"
#include "vpn/common/ras_api_win.h"
#include "vpn/common/session_launch_api_win.h"
#include "vpn/common/testing/fake_filtering_platform_win.h"
#include "vpn/common/testing/fake_ip_helper_win.h"
#include "vpn/common/testing/fake_ras_api_win.h"
#include "vpn/common/testing/fake_session_launch_api_win.h"
#include "vpn/common/testing/vpn_names_lock_win.h"
#include "vpn/common/user_session_commands_win.h"
#include "vpn/common/vpn_helper_service_names.h"

namespace vpn {
namespace {

using std::chrono::seconds;
using test_support::FakeRasApi;
using ::testing::Contains;
using ::testing::ElementsAre;

const HRASCONN kEntry = FakeRasApi::Handle(0x51);

class RecordingOwner : public ExitSignal {
 public:
  void SignalExit() override { ++exits; }
  int exits = 0;
};

// The handler with its watch callbacks counted, so that a test can wait for
// a RAS event to arrive.
class ObservedHandler : public VpnDnsHandler {
 public:
  using VpnDnsHandler::VpnDnsHandler;
  void OnObjectSignaled(HANDLE object) override {
    last_signaled = object;
    ++signals;
    VpnDnsHandler::OnObjectSignaled(object);
    if (on_signal) on_signal();
  }
  HANDLE last_signaled = nullptr;
  int signals = 0;
  std::function<void()> on_signal;
};

// What a scenario does to the machine, one step at a time.
enum class Act {
  kStart,       // The run loop starts the handler.
  kConnect,     // The entry comes up (no event yet).
  kConnecting,  // The entry is dialling (no event yet).
  kDisconnect,  // The entry goes down (no event yet).
  kEvent,       // RAS signals a change, and it is delivered.
  kWait,        // Virtual time passes.
};

// A step and what holds right after it.
struct Step {
  Act act;
  int wait_seconds = 0;
  bool filters = false;
  bool flag = false;
  int exits = 0;
};

// The fakes of one run, made afresh for each scenario: the filtering
// platform keeps its sublayer, and a handler left with an open session its
// filters, beyond the handler.
struct Machine {
  Machine() {
    test_support::FakeIpHelper::Adapter adapter;
    adapter.alias = L"IKEv2";
    adapter.luid = 0x7E57;
    adapter.description = kit::WideToUTF8(GetVpnEntryNameWide());
    adapter.index = 7;
    ip_helper.AddAdapter(adapter);
    sessions.AddProcess(
        {.id = 100, .exe_file = L"explorer.exe", .user = L"alice"});
  }

  FakeRasApi ras;
  ScopedRasApiOverride use_ras{&ras};
  test_support::FakeSessionLaunchApi sessions;
  ScopedSessionLaunchApiOverride use_sessions{&sessions};
  test_support::FakeFilteringPlatform platform;
  test_support::FakeIpHelper ip_helper;
  RecordingOwner owner;
};

// The flag key is the channel's real one: the tests hold the VPN names lock
// and leave no key behind.
class VpnDnsHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    entry_ = GetVpnEntryNameWide();
    Reset();
  }
  void TearDown() override {
    handler_.reset();
    machine_.reset();
    install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE,
                                            GetVpnHelperServiceStoragePath());
    install_modes::SetInstallDetails(nullptr);
  }

  // A new machine with no handler yet, no flag and an empty log.
  void Reset() {
    handler_.reset();
    machine_.reset();
    machine_ = std::make_unique<Machine>();
    install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE,
                                            GetVpnHelperServiceStoragePath());
    log_.Clear();
  }

  // "filters" as the view holds it.
  static std::optional<DWORD> Flag(REGSAM view = KEY_WOW64_64KEY) {
    kit::RegistryKey key(HKEY_LOCAL_MACHINE, GetVpnHelperServiceStoragePath(),
                         KEY_READ | view);
    DWORD value = 0;
    if (!key.Valid() || key.ReadDwordValue(L"filters", &value) != 0) {
      return std::nullopt;
    }
    return value;
  }

  FakeRasApi& ras() { return machine_->ras; }
  test_support::FakeFilteringPlatform& platform() { return machine_->platform; }
  int exits() const { return machine_->owner.exits; }

  void Connect(DWORD state = RASCS_Connected) {
    ras().RemoveConnection(kEntry);
    ras().AddConnection(
        {.entry_name = entry_, .handle = kEntry, .state = state});
  }

  // Signals RAS's event and runs the loop until the handler has been told.
  void DeliverEvent() {
    kit::RunLoop loop;
    handler_->on_signal = [&loop] { loop.Quit(); };
    ras().SignalConnectionChange();
    loop.Run("test");
    handler_->on_signal = nullptr;
  }

  void Do(const Step& step) {
    switch (step.act) {
      case Act::kStart:
        handler_ = std::make_unique<ObservedHandler>(
            machine_->owner, machine_->platform, machine_->ip_helper);
        handler_->StartVPNConnectionChangeMonitoring();
        break;
      case Act::kConnect:
        Connect();
        break;
      case Act::kConnecting:
        Connect(RASCS_ConnectDevice);
        break;
      case Act::kDisconnect:
        ras().RemoveConnection(kEntry);
        break;
      case Act::kEvent:
        DeliverEvent();
        break;
      case Act::kWait:
        env_.FastForwardBy(seconds(step.wait_seconds));
        break;
    }
  }

  test_support::VpnNamesLock lock_;
  kit::test_support::VirtualTimeTaskEnvironment env_;
  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};
  std::wstring entry_;
  std::unique_ptr<Machine> machine_;
  std::unique_ptr<ObservedHandler> handler_;
};

// The lines of the four filters for the entry's adapter (LUID 0x7E57).
std::vector<std::string> DnsFilterLines() {
  const std::string name = "Orvane VPN Service DNS Filter";
  return {
      name +
          " | ALE_AUTH_CONNECT_V4 | IP_REMOTE_PORT == uint16 53 | BLOCK | "
          "empty",
      name +
          " | ALE_AUTH_CONNECT_V6 | IP_REMOTE_PORT == uint16 53 | BLOCK | "
          "empty",
      name +
          " | ALE_AUTH_CONNECT_V4 | IP_REMOTE_PORT == uint16 53 && "
          "IP_LOCAL_INTERFACE == uint64 0x7E57 | PERMIT | uint8 14",
      name +
          " | ALE_AUTH_CONNECT_V6 | IP_REMOTE_PORT == uint16 53 && "
          "IP_LOCAL_INTERFACE == uint64 0x7E57 | PERMIT | uint8 14",
  };
}

TEST_F(VpnDnsHandlerTest, FollowsTheEntryInVirtualTime) {
  struct Scenario {
    const char* name;
    // Before the start.
    std::function<void()> arrange;
    std::vector<Step> steps;
    // Texts the log must hold by the end.
    std::vector<std::string> logged;
    size_t hang_ups = 0;
  };
  const auto connected = [this] { Connect(); };
  const Scenario kScenarios[] = {
      {"started while connected: filters before any event",
       connected,
       {{Act::kStart, 0, true, true, 0}, {Act::kWait, 60, true, true, 0}},
       {"OrvaneVPN connected, set filters"}},
      // Seen by the tick at 3 s: the exit timer runs out at 13 s.
      {"a disconnect: flag deleted, the end 10 s later",
       connected,
       {{Act::kStart, 0, true, true, 0},
        {Act::kDisconnect, 0, true, true, 0},
        {Act::kWait, 3, false, false, 0},
        {Act::kWait, 9, false, false, 0},
        {Act::kWait, 1, false, false, 1},
        {Act::kWait, 30, false, false, 1}},
       {"OrvaneVPN Disconnected, remove filters"}},
      // The timer of the first disconnect (due at 13 s) is gone: the second
      // one, seen at 12 s, ends the program at 22 s.
      {"a reconnect through a RAS event within 10 s stops the exit timer",
       connected,
       {{Act::kStart, 0, true, true, 0},
        {Act::kDisconnect, 0, true, true, 0},
        {Act::kWait, 3, false, false, 0},
        {Act::kConnect, 0, false, false, 0},
        {Act::kEvent, 0, true, true, 0},
        {Act::kWait, 8, true, true, 0},
        {Act::kDisconnect, 0, true, true, 0},
        {Act::kWait, 1, false, false, 0},
        {Act::kWait, 9, false, false, 0},
        {Act::kWait, 1, false, false, 1}}},
      // The tick at 6 s sets the filters again, the timer still runs; at
      // 13 s Exit finds the entry connected.
      {"a reconnect seen only by the poll: Exit stays",
       connected,
       {{Act::kStart, 0, true, true, 0},
        {Act::kDisconnect, 0, true, true, 0},
        {Act::kWait, 3, false, false, 0},
        {Act::kConnect, 0, false, false, 0},
        {Act::kWait, 3, true, true, 0},
        {Act::kWait, 7, true, true, 0},
        {Act::kWait, 60, true, true, 0}},
       {"Exit vpn is active, do not exit"}},
      {"an entry never seen: the end after 10 s",
       nullptr,
       {{Act::kStart, 0, false, false, 0},
        {Act::kWait, 9, false, false, 0},
        {Act::kWait, 1, false, false, 1}},
       {"No active filters"}},
      // The sixth platform call is the first filter's add.
      {"filters failing to install: the entry hung up, the end 10 s later",
       [this] {
         Connect();
         platform().FailCall(6, ERROR_ACCESS_DENIED);
       },
       {{Act::kStart, 0, false, false, 0},
        {Act::kWait, 9, false, false, 0},
        {Act::kWait, 1, false, false, 1}},
       {"Add filter to block IPv4 DNS traffic failed: 0x5",
        "Failed to set DNS filters"},
       1},
      {"two events in one tick: the second finds the filters installed",
       [this] { Connect(RASCS_ConnectDevice); },
       {{Act::kStart, 0, false, false, 0},
        {Act::kConnect, 0, false, false, 0},
        {Act::kEvent, 0, true, true, 0},
        {Act::kEvent, 0, true, true, 0}},
       {"OrvaneVPN is connecting, try later after 3 seconds.",
        "Filters are already installed"}},
  };
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    Reset();
    if (scenario.arrange) scenario.arrange();
    for (size_t i = 0; i < scenario.steps.size(); ++i) {
      SCOPED_TRACE(i);
      const Step& step = scenario.steps[i];
      Do(step);
      EXPECT_EQ(handler_->filters_active(), step.filters);
      EXPECT_EQ(platform().filter_lines().size(), step.filters ? 4u : 0u);
      EXPECT_EQ(Flag(), step.flag ? std::optional<DWORD>(1) : std::nullopt);
      EXPECT_EQ(exits(), step.exits);
    }
    for (const std::string& text : scenario.logged) {
      EXPECT_THAT(log_.lines(), Contains(text));
    }
    EXPECT_EQ(ras().hang_ups().size(), scenario.hang_ups);
  }
}

TEST_F(VpnDnsHandlerTest, ConnectedSetsTheFourFiltersTheFlagAndTellsTheUsers) {
  Connect();
  Do({Act::kStart});
  EXPECT_EQ(platform().filter_lines(), DnsFilterLines());
  EXPECT_EQ(Flag(), 1u);
  // The 32-bit view has its own key, which stays untouched.
  EXPECT_EQ(Flag(KEY_WOW64_32KEY), std::nullopt);
  kit::CommandLineArgs notify(
      GetTunnelkeepPath(WireGuardCommandSender::kNetwarden)->value());
  notify.AppendSwitch("notify-connected");
  EXPECT_THAT(machine_->sessions.launches(),
              ElementsAre(test_support::FakeSessionLaunchApi::Launch{
                  notify.ToString(), L"alice", 100}));
  EXPECT_THAT(
      notify.ToString(),
      ::testing::HasSubstr(L"\\OrvaneVpnWireguardService\\tunnelkeep.exe"));

  // Going down closes the session, which drops every filter.
  ras().RemoveConnection(kEntry);
  Do({Act::kEvent});
  EXPECT_TRUE(platform().filter_lines().empty());
  EXPECT_EQ(platform().open_session_count(), 0u);
  EXPECT_EQ(Flag(), std::nullopt);
  EXPECT_EQ(machine_->sessions.launches().size(), 1u);
}

TEST_F(VpnDnsHandlerTest, AFailedRemovalEndsTheProgramAtOnce) {
  Connect();
  Do({Act::kStart});
  ras().RemoveConnection(kEntry);
  platform().FailCall(1, ERROR_ACCESS_DENIED);
  Do({Act::kWait, 3});
  EXPECT_EQ(exits(), 1);
  EXPECT_THAT(log_.lines(), Contains("Failed to remove DNS filters"));
  // The session stays to the process's end; the flag stays with it.
  EXPECT_TRUE(handler_->filters_active());
  EXPECT_EQ(Flag(), 1u);
  EXPECT_FALSE(handler_->IsRasConnectionMonitoring());
}

TEST_F(VpnDnsHandlerTest, OneCheckPerTickWhileNothingHappens) {
  Connect();
  Do({Act::kStart});
  const int before = ras().enum_connections_calls();
  Do({Act::kWait, 60});
  // Each CheckConnection asks for the list's size and then reads it.
  EXPECT_EQ(ras().enum_connections_calls() - before, 2 * 20);
}

TEST_F(VpnDnsHandlerTest, AFailedSubscriptionIsLoggedAndThePollFollows) {
  ras().FailConnectionNotification(ERROR_INVALID_FUNCTION);
  Connect(RASCS_ConnectDevice);
  Do({Act::kStart});
  EXPECT_THAT(log_.lines(),
              Contains("Failed to subscribe for RAS connection notifications, "
                       "error code: 0x1"));
  EXPECT_THAT(log_.lines(),
              Contains("Failed to subscripbe for vpn notifications"));
  Connect();
  Do({Act::kWait, 3});
  EXPECT_TRUE(handler_->filters_active());
}

// At the end the watch lets go of the event before the event is closed: a
// later object that gets the closed handle's value is never watched.
TEST_F(VpnDnsHandlerTest, AtExitTheWatchStopsBeforeTheEventIsClosed) {
  Do({Act::kStart});
  Do({Act::kEvent});
  const HANDLE event = handler_->last_signaled;
  ASSERT_NE(event, nullptr);
  Do({Act::kWait, 10});
  ASSERT_EQ(exits(), 1);
  EXPECT_FALSE(handler_->IsRasConnectionMonitoring());

  std::vector<kit::OwnedHandle> later;
  bool reused = false;
  for (int i = 0; i < 64 && !reused; ++i) {
    later.emplace_back(::CreateEventW(nullptr, FALSE, TRUE, nullptr));
    reused = later.back().get() == event;
  }
  EXPECT_TRUE(reused);
  ras().SignalConnectionChange();
  kit::test_support::RunUntilEarlierWaitCallbacksRan();
  EXPECT_EQ(handler_->signals, 1);
}

TEST_F(VpnDnsHandlerTest, OtherHandlesAreIgnored) {
  Connect(RASCS_ConnectDevice);
  Do({Act::kStart});
  const int before = ras().enum_connections_calls();
  handler_->OnObjectSignaled(::GetCurrentProcess());
  EXPECT_EQ(ras().enum_connections_calls(), before);
}

}  // namespace
}  // namespace vpn
