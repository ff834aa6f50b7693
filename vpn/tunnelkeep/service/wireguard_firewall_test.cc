#include "vpn/tunnelkeep/service/wireguard_firewall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/testing/install_details_for_test.h"
#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/windows_paths.h"
#include "vpn/common/testing/fake_filtering_platform_win.h"
#include "vpn/common/testing/fake_ip_helper_win.h"

namespace vpn {
namespace {

using test_support::FakeFilteringPlatform;
using test_support::FakeIpHelper;
using Lines = std::vector<std::string>;

constexpr wchar_t kOwnProgram[] =
    L"C:\\Program Files\\Orvane\\Vpn\\tunnelkeep.exe";
constexpr UINT64 kFirewallTunnelLuid = 0x0047000000010000;

const char* const kAllLayers[] = {"ALE_AUTH_CONNECT_V4", "ALE_AUTH_CONNECT_V6",
                                  "ALE_AUTH_RECV_ACCEPT_V4",
                                  "ALE_AUTH_RECV_ACCEPT_V6"};
const char* const kConnectLayers[] = {"ALE_AUTH_CONNECT_V4",
                                      "ALE_AUTH_CONNECT_V6"};
const char* const kV4Layers[] = {"ALE_AUTH_CONNECT_V4",
                                 "ALE_AUTH_RECV_ACCEPT_V4"};
const char* const kV6Layers[] = {"ALE_AUTH_CONNECT_V6",
                                 "ALE_AUTH_RECV_ACCEPT_V6"};

// Lines of one filter per layer, as the fake shows them.
template <size_t N>
Lines OnLayers(const char* const (&layers)[N], const std::string& name,
               const std::string& conditions, const std::string& action,
               int weight) {
  Lines lines;
  for (const char* layer : layers) {
    lines.push_back(name + " | " + layer + " | " + conditions + " | " + action +
                    " | uint8 " + std::to_string(weight));
  }
  return lines;
}

void Append(Lines* lines, const Lines& more) {
  lines->insert(lines->end(), more.begin(), more.end());
}

Lines LocalRanges(const char* name, const char* family,
                  const std::vector<std::string>& ranges) {
  Lines lines;
  for (const std::string& range : ranges) {
    Append(&lines,
           std::string(family) == "v4"
               ? OnLayers(kV4Layers, name, "IP_REMOTE_ADDRESS == v4 " + range,
                          "PERMIT", 8)
               : OnLayers(kV6Layers, name, "IP_REMOTE_ADDRESS == v6 " + range,
                          "PERMIT", 8));
  }
  return lines;
}

const Lines& ConnectingDnsLines() {
  static const Lines lines = OnLayers(
      kConnectLayers, "Permit DNS for DNS Client service while connecting",
      "IP_REMOTE_PORT == uint16 53 && ALE_APP_ID == app-id "
      "c:\\windows\\system32\\svchost.exe",
      "PERMIT", 12);
  return lines;
}

// The start set for the adapters of AddAdapters(); without the dynamic
// ranges when `with_adapters` is false.
Lines StartLines(bool with_adapters = true) {
  Lines lines = OnLayers(
      kAllLayers, "Permit Orvane VPN service",
      "ALE_APP_ID == app-id c:\\program files\\orvane\\vpn\\tunnelkeep.exe",
      "PERMIT", 14);
  Append(&lines, OnLayers(kAllLayers, "Permit loopback",
                          "FLAGS all-set uint32 0x1", "PERMIT", 14));
  Append(&lines,
         {"Permit DHCP request | ALE_AUTH_CONNECT_V4 | IP_PROTOCOL == uint8 17 "
          "&& IP_LOCAL_PORT == uint16 68 && IP_REMOTE_PORT == uint16 67 && "
          "IP_REMOTE_ADDRESS == uint32 0xFFFFFFFF | PERMIT | uint8 14",
          "Permit DHCP response | ALE_AUTH_RECV_ACCEPT_V4 | IP_PROTOCOL == "
          "uint8 17 && IP_LOCAL_PORT == uint16 68 && IP_REMOTE_PORT == uint16 "
          "67 | PERMIT | uint8 14"});
  Append(&lines, LocalRanges("Permit static local IPv4", "v4",
                             {"10.0.0.0/255.0.0.0", "172.16.0.0/255.240.0.0",
                              "192.168.0.0/255.255.0.0",
                              "169.254.0.0/255.255.0.0", "224.0.0.0/240.0.0.0",
                              "255.255.255.255/255.255.255.255"}));
  Append(&lines, LocalRanges("Permit static local IPv6", "v6",
                             {"fc00:0000:0000:0000:0000:0000:0000:0000/7",
                              "fe80:0000:0000:0000:0000:0000:0000:0000/10",
                              "ff00:0000:0000:0000:0000:0000:0000:0000/8"}));
  if (with_adapters) {
    Append(&lines,
           LocalRanges("Permit dynamic local IPv4", "v4",
                       {"192.168.1.0/255.255.255.0", "10.20.0.0/255.255.0.0"}));
    Append(&lines, LocalRanges("Permit dynamic local IPv6", "v6",
                               {"2001:0db8:0005:0000:0000:0000:0000:0000/64",
                                "fd12:3456:0000:0000:0000:0000:0000:0000/48"}));
  }
  Append(&lines, ConnectingDnsLines());
  Append(&lines, OnLayers(kAllLayers, "Block all", "none", "BLOCK", 1));
  return lines;
}

Lines WithoutConnectingDns(Lines lines) {
  for (const std::string& dns : ConnectingDnsLines()) {
    lines.erase(std::find(lines.begin(), lines.end(), dns));
  }
  return lines;
}

// The set once the tunnel adapter is permitted: the new filters follow the
// start set, which has lost the DNS Client's permit.
Lines PermittedLines() {
  Lines lines = WithoutConnectingDns(StartLines());
  Append(&lines, OnLayers(kAllLayers, "Permit tunnel interface",
                          "IP_LOCAL_INTERFACE == uint64 0x47000000010000",
                          "PERMIT", 14));
  for (int port : {53, 137, 5353, 5355}) {
    Append(&lines, OnLayers(kConnectLayers, "Block DNS",
                            "IP_REMOTE_PORT == uint16 " + std::to_string(port),
                            "BLOCK", 10));
  }
  return lines;
}

class WireguardFirewallTest : public ::testing::Test {
 protected:
  WireguardFirewallTest()
      : own_program_(kit::GetPathLookup(), kit::PATH_PROGRAM_FILE,
                     kit::PathName(kOwnProgram)) {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    AddAdapters(&ip_helper_);
  }
  ~WireguardFirewallTest() override {
    install_modes::SetInstallDetails(nullptr);
  }

  // IPv4 and IPv6 prefixes, default-route prefixes, a loopback and a tunnel
  // adapter, whose prefixes the firewall leaves out.
  static void AddAdapters(FakeIpHelper* ip_helper) {
    ip_helper->AddAdapter({L"Ethernet",
                           1,
                           IF_TYPE_ETHERNET_CSMACD,
                           {{"0.0.0.0", 0},
                            {"192.168.1.0", 24},
                            {"2001:db8:5::", 64},
                            {"::", 0}}});
    ip_helper->AddAdapter({L"Loopback Pseudo-Interface 1",
                           2,
                           IF_TYPE_SOFTWARE_LOOPBACK,
                           {{"127.0.0.0", 8}, {"::1", 128}}});
    ip_helper->AddAdapter(
        {L"Teredo Tunneling", 3, IF_TYPE_TUNNEL, {{"100.64.0.0", 10}}});
    ip_helper->AddAdapter({L"Wi-Fi",
                           4,
                           IF_TYPE_IEEE80211,
                           {{"10.20.0.0", 16}, {"fd12:3456::", 48}}});
  }

  void CaptureLog() { log_.emplace(kit::LOG_VERBOSE); }
  bool Logged(std::string_view text) const {
    return log_->text().find(text) != std::string::npos;
  }

  static NET_LUID TunnelLuid() {
    NET_LUID luid;
    luid.Value = kFirewallTunnelLuid;
    return luid;
  }

  // The id of the first filter whose line starts with `name`.
  UINT64 IdOf(std::string_view name) const {
    for (const auto& filter : platform_.filters()) {
      if (filter.line.starts_with(name)) return filter.id;
    }
    return 0;
  }

  kit::ScopedPathOverride own_program_;
  FakeFilteringPlatform platform_;
  FakeIpHelper ip_helper_;
  std::optional<kit::test_support::ScopedLogCapture> log_;
};

TEST_F(WireguardFirewallTest, InstallsTheStartSetInOrder) {
  auto firewall = InstallWireguardFirewall(platform_, ip_helper_);
  ASSERT_NE(firewall, nullptr);
  EXPECT_EQ(platform_.filter_lines(), StartLines());
}

TEST_F(WireguardFirewallTest, KeepsEverythingInItsOwnProviderAndSublayer) {
  auto firewall = InstallWireguardFirewall(platform_, ip_helper_);
  ASSERT_NE(firewall, nullptr);
  const auto providers = platform_.providers();
  const auto sublayers = platform_.sublayers();
  ASSERT_EQ(providers.size(), 1u);
  ASSERT_EQ(sublayers.size(), 1u);
  const GUID provider_key = providers.begin()->first;
  const GUID sublayer_key = sublayers.begin()->first;
  EXPECT_FALSE(IsEqualGUID(provider_key, sublayer_key));
  EXPECT_EQ(providers.begin()->second.name, L"Orvane Vpn Wireguard Service");
  EXPECT_EQ(providers.begin()->second.description,
            L"Orvane Vpn Wireguard Service");
  const auto& sublayer = sublayers.begin()->second;
  EXPECT_EQ(sublayer.name, L"Orvane Vpn Wireguard Service");
  EXPECT_EQ(sublayer.description, L"Orvane Vpn Wireguard Service");
  EXPECT_EQ(sublayer.flags, 0u);
  EXPECT_EQ(providers.begin()->second.flags, 0u);
  EXPECT_EQ(sublayer.weight, 0xFFFF);
  ASSERT_TRUE(sublayer.provider_key.has_value());
  EXPECT_TRUE(IsEqualGUID(*sublayer.provider_key, provider_key));
  // Random version-4 keys.
  EXPECT_EQ(provider_key.Data3 >> 12, 4);
  EXPECT_EQ(sublayer_key.Data3 >> 12, 4);
  for (const auto& filter : platform_.filters()) {
    EXPECT_TRUE(IsEqualGUID(filter.sublayer_key, sublayer_key)) << filter.line;
    ASSERT_TRUE(filter.provider_key.has_value());
    EXPECT_TRUE(IsEqualGUID(*filter.provider_key, provider_key));
    EXPECT_EQ(filter.flags, 0u);
    EXPECT_NE(filter.dynamic_session, nullptr) << filter.line;
  }
  EXPECT_EQ(platform_.app_id_requests(),
            (std::vector<std::wstring>{kOwnProgram,
                                       L"C:\\windows\\system32\\svchost.exe"}));
  EXPECT_EQ(platform_.outstanding_allocations(), 0u);
}

TEST_F(WireguardFirewallTest, PermittingTheTunnelEndsTheDnsClientPermit) {
  auto firewall = InstallWireguardFirewall(platform_, ip_helper_);
  ASSERT_NE(firewall, nullptr);
  CaptureLog();
  EXPECT_TRUE(firewall->PermitTunnelInterface(TunnelLuid()));
  EXPECT_EQ(platform_.filter_lines(), PermittedLines());
  EXPECT_TRUE(Logged("WireGuard firewall now permits the tunnel adapter"));
}

TEST_F(WireguardFirewallTest, EveryFilterIsDescribedByItsName) {
  auto firewall = InstallWireguardFirewall(platform_, ip_helper_);
  ASSERT_NE(firewall, nullptr);
  ASSERT_TRUE(firewall->PermitTunnelInterface(TunnelLuid()));
  const auto filters = platform_.filters();
  ASSERT_EQ(filters.size(), PermittedLines().size());
  for (const auto& filter : filters) {
    const std::string name = filter.line.substr(0, filter.line.find(" | "));
    EXPECT_EQ(filter.description, std::wstring(name.begin(), name.end()))
        << filter.line;
  }
}

TEST_F(WireguardFirewallTest, PermitsTheTunnelAfterTheDnsClientPermitEnded) {
  auto firewall = InstallWireguardFirewall(platform_, ip_helper_);
  ASSERT_NE(firewall, nullptr);
  EXPECT_TRUE(firewall->RemoveConnectingDnsFilters());
  EXPECT_EQ(platform_.filter_lines(), WithoutConnectingDns(StartLines()));
  EXPECT_TRUE(firewall->PermitTunnelInterface(TunnelLuid()));
  EXPECT_EQ(platform_.filter_lines(), PermittedLines());
}

TEST_F(WireguardFirewallTest, ClosingTheEngineLeavesNoFilter) {
  auto firewall = InstallWireguardFirewall(platform_, ip_helper_);
  ASSERT_NE(firewall, nullptr);
  ASSERT_TRUE(firewall->PermitTunnelInterface(TunnelLuid()));
  firewall.reset();
  EXPECT_TRUE(platform_.filters().empty());
  EXPECT_TRUE(platform_.sublayers().empty());
  EXPECT_TRUE(platform_.providers().empty());
  EXPECT_EQ(platform_.open_session_count(), 0u);
}

TEST_F(WireguardFirewallTest,
       InstallsWithoutDynamicRangesWhenAdaptersCannotBeRead) {
  ip_helper_.FailAdapterAddresses(ERROR_NOT_ENOUGH_MEMORY);
  auto firewall = InstallWireguardFirewall(platform_, ip_helper_);
  ASSERT_NE(firewall, nullptr);
  EXPECT_EQ(platform_.filter_lines(), StartLines(/*with_adapters=*/false));
}

TEST_F(WireguardFirewallTest, AFailureAnywhereInTheInstallLeavesNothing) {
  size_t total_calls = 0;
  size_t commit_call = 0;
  {
    FakeFilteringPlatform platform;
    ASSERT_NE(InstallWireguardFirewall(platform, ip_helper_), nullptr);
    const Lines calls = platform.calls();
    total_calls = calls.size();
    commit_call =
        std::find(calls.begin(), calls.end(), "FwpmTransactionCommit0") -
        calls.begin() + 1;
    ASSERT_LE(commit_call, total_calls);
  }
  for (size_t n = 1; n <= total_calls; ++n) {
    FakeFilteringPlatform platform;
    platform.FailCall(static_cast<int>(n), ERROR_ACCESS_DENIED);
    auto firewall = InstallWireguardFirewall(platform, ip_helper_);
    if (n <= commit_call) {
      // Up to the commit every failure undoes the whole install.
      EXPECT_EQ(firewall, nullptr) << "call " << n;
      EXPECT_TRUE(platform.filters().empty()) << "call " << n;
      EXPECT_TRUE(platform.sublayers().empty()) << "call " << n;
      EXPECT_TRUE(platform.providers().empty()) << "call " << n;
      EXPECT_EQ(platform.open_session_count(), 0u) << "call " << n;
    } else {
      // The sublayer listing after it only informs.
      ASSERT_NE(firewall, nullptr) << "call " << n;
      EXPECT_EQ(platform.filter_lines(), StartLines()) << "call " << n;
    }
    firewall.reset();
    EXPECT_EQ(platform.outstanding_allocations(), 0u) << "call " << n;
  }
}

TEST_F(WireguardFirewallTest, AFailureAnywhereInThePermitKeepsTheStartSet) {
  size_t permit_calls = 0;
  {
    FakeFilteringPlatform platform;
    auto firewall = InstallWireguardFirewall(platform, ip_helper_);
    ASSERT_NE(firewall, nullptr);
    const size_t before = platform.calls().size();
    ASSERT_TRUE(firewall->PermitTunnelInterface(TunnelLuid()));
    permit_calls = platform.calls().size() - before;
  }
  for (size_t n = 1; n <= permit_calls; ++n) {
    FakeFilteringPlatform platform;
    auto firewall = InstallWireguardFirewall(platform, ip_helper_);
    ASSERT_NE(firewall, nullptr);
    platform.FailCall(static_cast<int>(n), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(firewall->PermitTunnelInterface(TunnelLuid())) << "call " << n;
    EXPECT_EQ(platform.filter_lines(), StartLines()) << "call " << n;
    // Nothing is left half done: a second attempt goes through.
    EXPECT_TRUE(firewall->PermitTunnelInterface(TunnelLuid())) << "call " << n;
    EXPECT_EQ(platform.filter_lines(), PermittedLines()) << "call " << n;
  }
}

TEST_F(WireguardFirewallTest, AKeptFilterAlreadyGoneCountsAsDeleted) {
  auto firewall = InstallWireguardFirewall(platform_, ip_helper_);
  ASSERT_NE(firewall, nullptr);
  HANDLE other = nullptr;
  ASSERT_EQ(platform_.EngineOpen(0, &other), 0u);
  ASSERT_EQ(platform_.FilterDeleteById(
                other, IdOf("Permit DNS for DNS Client service")),
            0u);
  ASSERT_EQ(platform_.EngineClose(other), 0u);

  EXPECT_TRUE(firewall->RemoveConnectingDnsFilters());
  EXPECT_EQ(platform_.filter_lines(), WithoutConnectingDns(StartLines()));
  // The list is empty now: the permit deletes nothing.
  const size_t before = platform_.calls().size();
  EXPECT_TRUE(firewall->PermitTunnelInterface(TunnelLuid()));
  const Lines calls = platform_.calls();
  EXPECT_EQ(
      std::count(calls.begin() + before, calls.end(), "FwpmFilterDeleteById0"),
      0);
}

TEST_F(WireguardFirewallTest, AFailedDeletionStillTriesTheOtherAndIsRetried) {
  auto firewall = InstallWireguardFirewall(platform_, ip_helper_);
  ASSERT_NE(firewall, nullptr);
  CaptureLog();
  platform_.FailCall(1, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(firewall->RemoveConnectingDnsFilters());
  EXPECT_TRUE(Logged("FwpmFilterDeleteById0 failed, error: 0x5"));
  // The second filter went; the first is still there.
  EXPECT_EQ(platform_.filter_lines().size(), StartLines().size() - 1);
  EXPECT_TRUE(firewall->RemoveConnectingDnsFilters());
  EXPECT_EQ(platform_.filter_lines(), WithoutConnectingDns(StartLines()));
}

TEST_F(WireguardFirewallTest, LogsFailuresInHexadecimalAndOtherSublayers) {
  CaptureLog();
  platform_.FailCall(1, 0x6E4);
  EXPECT_EQ(InstallWireguardFirewall(platform_, ip_helper_), nullptr);
  EXPECT_TRUE(Logged("FwpmEngineOpen0 failed, error: 0x6E4"));

  platform_.AddForeignSublayer({0x1, 0x2, 0x4003, {0x80}}, L"Other product", 9);
  platform_.AddForeignSublayer({0x2, 0x2, 0x4003, {0x80}}, L"", 3);
  auto firewall = InstallWireguardFirewall(platform_, ip_helper_);
  ASSERT_NE(firewall, nullptr);
  EXPECT_TRUE(
      Logged("WireGuard firewall installed, waiting for the tunnel adapter"));
  EXPECT_TRUE(Logged("Other WFP sublayer present: Other product, weight: 9"));
  EXPECT_TRUE(Logged("Other WFP sublayer present: (unnamed), weight: 3"));
  EXPECT_FALSE(Logged("Other WFP sublayer present: Orvane"));
}

TEST_F(WireguardFirewallTest, AFailedFilterLogsItsWeight) {
  CaptureLog();
  platform_.FailCall(9, static_cast<DWORD>(FWP_E_SUBLAYER_NOT_FOUND));
  EXPECT_EQ(InstallWireguardFirewall(platform_, ip_helper_), nullptr);
  EXPECT_TRUE(Logged("FwpmFilterAdd0 failed, weight: 14, error: 0x80320007"));
}

}  // namespace
}  // namespace vpn
