#include "vpn/tunnelkeep/service/tunnel_adapter_watcher.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"
#include "vpn/common/testing/fake_ip_helper_win.h"

namespace vpn {
namespace {

using test_support::FakeIpHelper;

constexpr UINT64 kTunnelLuid = 0x0047000000010000;

FakeIpHelper::Adapter TunnelAdapter(const std::wstring& alias) {
  return {alias, kTunnelLuid, IF_TYPE_PROP_VIRTUAL, {}};
}

class TunnelAdapterWatcherTest : public ::testing::Test {
 protected:
  std::unique_ptr<TunnelAdapterWatcher> Watch(const std::wstring& alias) {
    return TunnelAdapterWatcher::Create(
        ip_helper_, alias,
        [this](const NET_LUID& luid) { luids_.push_back(luid.Value); });
  }

  FakeIpHelper ip_helper_;
  std::vector<UINT64> luids_;
};

TEST_F(TunnelAdapterWatcherTest, AnAdapterAlreadyPresentRunsTheCallbackAtOnce) {
  ip_helper_.AddAdapter(TunnelAdapter(L"1234.orvane"));
  auto watcher = Watch(L"1234.orvane");
  ASSERT_NE(watcher, nullptr);
  EXPECT_EQ(luids_, std::vector<UINT64>{kTunnelLuid});
}

TEST_F(TunnelAdapterWatcherTest, RunsOnceWhenTheAdapterAppearsAndNeverAgain) {
  auto watcher = Watch(L"1234.orvane");
  ASSERT_NE(watcher, nullptr);
  ip_helper_.Fire(MibAddInstance);
  EXPECT_TRUE(luids_.empty());

  ip_helper_.AddAdapter(TunnelAdapter(L"1234.orvane"));
  // A removal is no sign of the adapter.
  ip_helper_.Fire(MibDeleteInstance);
  EXPECT_TRUE(luids_.empty());
  ip_helper_.Fire(MibAddInstance);
  ip_helper_.Fire(MibParameterNotification);
  EXPECT_EQ(luids_, std::vector<UINT64>{kTunnelLuid});
}

TEST_F(TunnelAdapterWatcherTest, ARefusedNotificationGivesNoWatcher) {
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  ip_helper_.FailNextNotification(ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(Watch(L"1234.orvane"), nullptr);
  const std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("NotifyIpInterfaceChange failed, error: 0x8"),
            std::string::npos)
      << lines[0];
}

TEST_F(TunnelAdapterWatcherTest, NoCallbackRunsOnceTheWatcherIsGone) {
  constexpr int kRounds = 200;
  std::array<std::atomic<bool>, kRounds> destroyed = {};
  std::atomic<int> late_runs = 0;
  std::atomic<bool> stop = false;
  std::thread notifier([&] {
    while (!stop) ip_helper_.Fire(MibParameterNotification);
  });
  for (int round = 0; round < kRounds; ++round) {
    const std::wstring alias = L"tunnel " + std::to_wstring(round);
    auto watcher = TunnelAdapterWatcher::Create(
        ip_helper_, alias, [&destroyed, &late_runs, round](const NET_LUID&) {
          if (destroyed[round]) ++late_runs;
        });
    ASSERT_NE(watcher, nullptr);
    // The adapter appears while notifications arrive, and the watcher goes
    // at once: the callback may run before, never after.
    ip_helper_.AddAdapter(TunnelAdapter(alias));
    watcher.reset();
    destroyed[round] = true;
  }
  stop = true;
  notifier.join();
  EXPECT_EQ(late_runs, 0);
  EXPECT_EQ(ip_helper_.registration_count(), 0u);
}

}  // namespace
}  // namespace vpn
