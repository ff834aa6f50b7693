#include "vpn/netwarden/dns_filters_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/guid_string.h"
#include "kit/win/owned_handle.h"
#include "vpn/common/ras_api_win.h"
#include "vpn/common/testing/fake_filtering_platform_win.h"
#include "vpn/common/testing/fake_ip_helper_win.h"
#include "vpn/common/testing/fake_ras_api_win.h"
#include "vpn/common/vpn_helper_service_names.h"

namespace vpn {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Lines = std::vector<std::string>;

constexpr DWORD kSublayerNotFound = 0x80320007;  // FWP_E_SUBLAYER_NOT_FOUND

// The stable channel's names, which the tests below run as.
constexpr wchar_t kStableKey[] = L"{754B7CBD-CAD3-474E-8D2C-054413FD4509}";
constexpr wchar_t kStableName[] = L"Orvane VPN Service DNS Filter";
constexpr char kEntryName[] = "OrvaneVPN";
constexpr UINT64 kVpnLuid = 0x17000000A000000;

// What the four filters look like in the model, in the order added.
const Lines& FourFilters() {
  static const Lines lines = {
      "Orvane VPN Service DNS Filter | ALE_AUTH_CONNECT_V4 | IP_REMOTE_PORT "
      "== uint16 53 | BLOCK | empty",
      "Orvane VPN Service DNS Filter | ALE_AUTH_CONNECT_V6 | IP_REMOTE_PORT "
      "== uint16 53 | BLOCK | empty",
      "Orvane VPN Service DNS Filter | ALE_AUTH_CONNECT_V4 | IP_REMOTE_PORT "
      "== uint16 53 && IP_LOCAL_INTERFACE == uint64 0x17000000A000000 | "
      "PERMIT | uint8 14",
      "Orvane VPN Service DNS Filter | ALE_AUTH_CONNECT_V6 | IP_REMOTE_PORT "
      "== uint16 53 && IP_LOCAL_INTERFACE == uint64 0x17000000A000000 | "
      "PERMIT | uint8 14",
  };
  return lines;
}

Lines BlockFilters() { return {FourFilters()[0], FourFilters()[1]}; }

struct ChannelRow {
  size_t mode_index;
  const wchar_t* channel_text;
  install_modes::Channel channel;
  const wchar_t* key;
  const wchar_t* name;
};

// Read by every installed netwarden and by anyone listing the engine's
// sublayers: a one-character change must fail here.
const ChannelRow kChannels[] = {
    {install_modes::kStableIndex, L"a development build",
     install_modes::Channel::UNKNOWN, L"{9C14E1F7-692F-495B-95E8-008113D3C0D6}",
     L"Orvane VPN Development Service DNS Filter"},
    {install_modes::kNightlyIndex, L"nightly", install_modes::Channel::CANARY,
     L"{23E10E29-EB83-4D2C-9D77-F6E9B547F39C}",
     L"Orvane VPN Nightly Service DNS Filter"},
    {install_modes::kDevIndex, L"dev", install_modes::Channel::DEV,
     L"{C448B198-729D-4A89-879B-1CF0CD2460C0}",
     L"Orvane VPN Dev Service DNS Filter"},
    {install_modes::kBetaIndex, L"beta", install_modes::Channel::BETA,
     L"{FC5FB7BC-E313-4F5E-8052-FE8B150F7DE0}",
     L"Orvane VPN Beta Service DNS Filter"},
    {install_modes::kStableIndex, L"", install_modes::Channel::STABLE,
     kStableKey, kStableName},
};

class DnsFiltersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    ip_helper_.AddAdapter({L"Ethernet",
                           0x600000001000000,
                           IF_TYPE_ETHERNET_CSMACD,
                           {},
                           "Intel(R) Ethernet Connection",
                           4});
    ip_helper_.AddAdapter(
        {L"OrvaneVPN", kVpnLuid, IF_TYPE_PPP, {}, kEntryName, 23});
  }
  void TearDown() override { install_modes::SetInstallDetails(nullptr); }

  // One run as the DNS handler makes it: a dynamic session, the filters.
  bool Run(HANDLE* engine) {
    *engine = OpenFilterEngine(platform_);
    return AddDnsFilters(platform_, ip_helper_, *engine, kEntryName);
  }

  test_support::FakeFilteringPlatform::Sublayer OwnSublayer() const {
    const auto sublayers = platform_.sublayers();
    for (const auto& [key, sublayer] : sublayers) {
      if (kit::GuidToString(key) == kStableKey) return sublayer;
    }
    ADD_FAILURE() << "no sublayer of the channel";
    return {};
  }

  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};
  test_support::FakeFilteringPlatform platform_;
  test_support::FakeIpHelper ip_helper_;
};

TEST_F(DnsFiltersTest, EveryChannelHasItsOwnSublayerKeyAndName) {
  for (const ChannelRow& row : kChannels) {
    SCOPED_TRACE(row.name);
    install_modes::test_support::UseInstallDetails(row.mode_index,
                                                   row.channel_text);
    ASSERT_EQ(GetVpnChannel(), row.channel);
    EXPECT_EQ(kit::GuidToString(DnsFilterSublayerKey()), row.key);
    EXPECT_EQ(GetDnsFilterDisplayName(), row.name);
  }
}

TEST_F(DnsFiltersTest, AFirstRunAddsThePersistentSublayerInASecondSession) {
  HANDLE engine = nullptr;
  ASSERT_TRUE(Run(&engine));
  EXPECT_THAT(
      platform_.calls(),
      ElementsAre("FwpmEngineOpen0", "FwpmSubLayerGetByKey0", "FwpmEngineOpen0",
                  "FwpmSubLayerAdd0", "FwpmEngineClose0", "FwpmFilterAdd0",
                  "FwpmFilterAdd0", "FwpmFilterAdd0", "FwpmFilterAdd0"));
  const auto sublayer = OwnSublayer();
  EXPECT_EQ(sublayer.name, kStableName);
  EXPECT_EQ(sublayer.description, kStableName);
  EXPECT_EQ(sublayer.weight, 0x100);
  EXPECT_EQ(sublayer.flags, 0);
  EXPECT_FALSE(sublayer.provider_key.has_value());
  EXPECT_EQ(sublayer.dynamic_session, nullptr);
  EXPECT_EQ(platform_.filter_lines(), FourFilters());
  for (const auto& filter : platform_.filters()) {
    EXPECT_EQ(kit::GuidToString(filter.sublayer_key), kStableKey);
    EXPECT_EQ(filter.description, kStableName);
    EXPECT_EQ(filter.flags, 0u);
    EXPECT_FALSE(filter.provider_key.has_value());
    EXPECT_EQ(filter.dynamic_session, engine);
  }
  EXPECT_EQ(platform_.open_session_count(), 1u);
  EXPECT_THAT(
      log_.lines(),
      ElementsAre(
          "Added a persistent sublayer with ORVANEVPN_DNS_SUBLAYER UUID",
          "Added block filters for all interfaces"));
}

TEST_F(DnsFiltersTest, ClosingTheSessionRemovesAllFourAndASecondRunReusesIt) {
  HANDLE engine = nullptr;
  ASSERT_TRUE(Run(&engine));
  ASSERT_TRUE(CloseFilterEngine(platform_, engine));
  EXPECT_TRUE(platform_.filter_lines().empty());
  EXPECT_EQ(platform_.sublayers().size(), 1u);
  EXPECT_EQ(platform_.outstanding_allocations(), 0u);

  log_.Clear();
  ASSERT_TRUE(Run(&engine));
  EXPECT_EQ(log_.lines().front(), "Using existing sublayer");
  EXPECT_EQ(platform_.filter_lines(), FourFilters());
  EXPECT_EQ(platform_.sublayers().size(), 1u);
  // The record the engine handed out went back.
  EXPECT_EQ(platform_.outstanding_allocations(), 0u);
}

TEST_F(DnsFiltersTest, TheLoserOfARaceForTheSublayerCarriesOn) {
  const HANDLE engine = OpenFilterEngine(platform_);
  // This run's lookup misses; the other run's sublayer is in before this
  // run's add, which then finds the key taken.
  platform_.FailCall(1, kSublayerNotFound);
  platform_.AddForeignSublayer(DnsFilterSublayerKey(), kStableName, 0x100);
  EXPECT_TRUE(AddDnsFilters(platform_, ip_helper_, engine, kEntryName));
  EXPECT_THAT(platform_.calls(), Contains("FwpmSubLayerAdd0"));
  EXPECT_THAT(log_.text(), HasSubstr("Added a persistent sublayer with "
                                     "ORVANEVPN_DNS_SUBLAYER UUID"));
  EXPECT_EQ(platform_.filter_lines(), FourFilters());
}

TEST_F(DnsFiltersTest, AnAdapterDescribedInOtherLetterCaseGetsNoPermits) {
  test_support::FakeIpHelper ip_helper;
  ip_helper.AddAdapter(
      {L"OrvaneVPN", kVpnLuid, IF_TYPE_PPP, {}, "orvanevpn", 23});
  const HANDLE engine = OpenFilterEngine(platform_);
  EXPECT_FALSE(AddDnsFilters(platform_, ip_helper, engine, kEntryName));
  EXPECT_EQ(platform_.filter_lines(), BlockFilters());
  EXPECT_THAT(log_.lines(),
              ElementsAre("Added a persistent sublayer with "
                          "ORVANEVPN_DNS_SUBLAYER UUID",
                          "Failed to get index for adapter: OrvaneVPN",
                          "Add filter to permit IPv4 and IPv6 DNS queries "
                          "from TAP failed: 0x57"));
  // DNS stays blocked until the caller closes the session.
  ASSERT_TRUE(CloseFilterEngine(platform_, engine));
  EXPECT_TRUE(platform_.filter_lines().empty());
}

TEST_F(DnsFiltersTest, ANullEngineAddsNothing) {
  EXPECT_FALSE(AddDnsFilters(platform_, ip_helper_, nullptr, kEntryName));
  EXPECT_TRUE(platform_.calls().empty());
  EXPECT_THAT(log_.lines(), ElementsAre("Engine handle cannot be null"));
}

struct FailureRow {
  const char* what;
  // The call of AddDnsFilters that fails (1 for its first), and how.
  int call;
  DWORD error;
  // The filters left in the session.
  size_t filters_left;
  // The last lines logged.
  Lines last_lines;
};

TEST_F(DnsFiltersTest, EveryFailingCallEndsTheRunWithItsOwnLines) {
  const FailureRow kRows[] = {
      {"the second session's open",
       2,
       ERROR_ACCESS_DENIED,
       0,
       {"Failed to add a persistent sublayer with ORVANEVPN_DNS_SUBLAYER UUID",
        "Open FWP session failed, error code: 0x5"}},
      {"the sublayer's add",
       3,
       0x80320004,
       0,
       {"Failed to add a persistent sublayer with ORVANEVPN_DNS_SUBLAYER UUID",
        "Open FWP session failed, error code: 0x80320004"}},
      {"the IPv4 block",
       5,
       0x80320015,
       0,
       {"Add filter to block IPv4 DNS traffic failed: 0x80320015"}},
      {"the IPv6 block",
       6,
       0x80320015,
       1,
       {"Add filter to block IPv6 DNS traffic failed: 0x80320015"}},
      {"the IPv4 permit",
       7,
       0x80320015,
       2,
       {"Add filter to permit IPv4 DNS traffic through TAP failed: 0x80320015",
        "Add filter to permit IPv4 and IPv6 DNS queries from TAP failed: "
        "0x80320015"}},
      {"the IPv6 permit",
       8,
       0x80320015,
       3,
       {"Add filter to permit IPv6 DNS traffic through TAP failed: 0x80320015",
        "Add filter to permit IPv4 and IPv6 DNS queries from TAP failed: "
        "0x80320015"}},
  };
  for (const FailureRow& row : kRows) {
    SCOPED_TRACE(row.what);
    test_support::FakeFilteringPlatform platform;
    const HANDLE engine = OpenFilterEngine(platform);
    log_.Clear();
    platform.FailCall(row.call, row.error);
    EXPECT_FALSE(AddDnsFilters(platform, ip_helper_, engine, kEntryName));
    EXPECT_EQ(platform.filter_lines().size(), row.filters_left);
    const Lines lines = log_.lines();
    ASSERT_GE(lines.size(), row.last_lines.size());
    EXPECT_EQ(Lines(lines.end() - row.last_lines.size(), lines.end()),
              row.last_lines);
    // Only the dynamic session is left open: the sublayer's never leaks.
    EXPECT_EQ(platform.open_session_count(), 1u);
  }
}

TEST_F(DnsFiltersTest, AFailingLuidConversionIsLoggedWithItsCode) {
  ip_helper_.FailIndexToLuid(ERROR_NOT_FOUND);
  HANDLE engine = nullptr;
  EXPECT_FALSE(Run(&engine));
  EXPECT_EQ(platform_.filter_lines(), BlockFilters());
  EXPECT_THAT(log_.lines(),
              ElementsAre("Added a persistent sublayer with "
                          "ORVANEVPN_DNS_SUBLAYER UUID",
                          "Convert interface index to luid failed: 0x490",
                          "Add filter to permit IPv4 and IPv6 DNS queries "
                          "from TAP failed: 0x490"));
}

TEST_F(DnsFiltersTest, TheFirstAdapterOfThatDescriptionIsTaken) {
  test_support::FakeIpHelper ip_helper;
  ip_helper.AddAdapter({L"A", kVpnLuid, IF_TYPE_PPP, {}, kEntryName, 23});
  ip_helper.AddAdapter({L"B", 0x99, IF_TYPE_PPP, {}, kEntryName, 24});
  const HANDLE engine = OpenFilterEngine(platform_);
  EXPECT_TRUE(AddDnsFilters(platform_, ip_helper, engine, kEntryName));
  EXPECT_EQ(platform_.filter_lines(), FourFilters());
}

TEST_F(DnsFiltersTest, NoAdapterAtAllIsTheSameAsNoneMatching) {
  test_support::FakeIpHelper no_adapters;
  const HANDLE engine = OpenFilterEngine(platform_);
  EXPECT_FALSE(AddDnsFilters(platform_, no_adapters, engine, kEntryName));
  EXPECT_THAT(log_.last_line(), HasSubstr("failed: 0x57"));
}

TEST_F(DnsFiltersTest, SessionFailuresAreLoggedInHexadecimal) {
  platform_.FailCall(1, ERROR_ACCESS_DENIED);
  EXPECT_EQ(OpenFilterEngine(platform_), nullptr);
  EXPECT_EQ(log_.last_line(), "Open FWP session failed, error code: 0x5");
  const HANDLE engine = OpenFilterEngine(platform_);
  platform_.FailCall(1, 0x80320006);
  EXPECT_FALSE(CloseFilterEngine(platform_, engine));
  EXPECT_EQ(log_.last_line(),
            "Failed to close WPM engine, error code: 0x80320006");
}

TEST_F(DnsFiltersTest, RasSignalsTheEventOnEveryConnectionAndDisconnection) {
  test_support::FakeRasApi ras;
  const ScopedRasApiOverride use(&ras);
  const kit::OwnedHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(SubscribeRasNotification(event.get()));
  ASSERT_EQ(ras.subscriptions().size(), 1u);
  EXPECT_EQ(ras.subscriptions()[0].connection,
            static_cast<HRASCONN>(INVALID_HANDLE_VALUE));
  EXPECT_EQ(ras.subscriptions()[0].flags,
            static_cast<DWORD>(RASCN_Connection | RASCN_Disconnection));

  ras.FailConnectionNotification(ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SubscribeRasNotification(event.get()));
  EXPECT_EQ(log_.last_line(),
            "Failed to subscribe for RAS connection notifications, error "
            "code: 0x6");
}

}  // namespace
}  // namespace vpn
