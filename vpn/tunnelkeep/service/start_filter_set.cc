#include "vpn/tunnelkeep/service/start_filter_set.h"

#include <string>

#include "kit/logging.h"
#include "vpn/common/filter_conditions_win.h"
#include "vpn/common/filtering_platform_keys_win.h"
#include "vpn/tunnelkeep/service/local_prefixes.h"

namespace vpn {
namespace {

constexpr UINT8 kUdp = 17;
constexpr UINT16 kDhcpClientPort = 68;
constexpr UINT16 kDhcpServerPort = 67;
constexpr UINT32 kBroadcastAddress = 0xFFFFFFFF;
constexpr UINT16 kDnsPort = 53;

struct V4Range {
  UINT32 address;
  UINT32 prefix_length;
};
// Private, link-local, multicast and broadcast addresses.
constexpr V4Range kStaticV4Ranges[] = {
    {0x0A000000, 8},  {0xAC100000, 12}, {0xC0A80000, 16},
    {0xA9FE0000, 16}, {0xE0000000, 4},  {0xFFFFFFFF, 32},
};
// Unique local, link-local and multicast addresses.
constexpr FWP_V6_ADDR_AND_MASK kStaticV6Ranges[] = {
    {{0xFC}, 7},
    {{0xFE, 0x80}, 10},
    {{0xFF}, 8},
};

const GUID* const kV4Layers[] = {&kFwpmLayerAleAuthConnectV4,
                                 &kFwpmLayerAleAuthRecvAcceptV4};
const GUID* const kV6Layers[] = {&kFwpmLayerAleAuthConnectV6,
                                 &kFwpmLayerAleAuthRecvAcceptV6};

// The filters of one add, with what they share.
struct FilterSink {
  FilteringPlatform& platform;
  HANDLE engine;
  const FirewallKeys& keys;

  bool Add(std::span<const GUID* const> layers, FWP_ACTION_TYPE action,
           UINT8 weight, std::span<const FWPM_FILTER_CONDITION0> conditions,
           const wchar_t* name, std::vector<UINT64>* ids = nullptr) const {
    return AddFilterOnLayers(platform, engine, keys, layers, action, weight,
                             conditions, name, ids);
  }

  // Local networks: each range on its family's connect layer, then on its
  // receive layer.
  bool AddV4Ranges(std::span<const FWP_V4_ADDR_AND_MASK> ranges,
                   const wchar_t* name) const {
    for (const FWP_V4_ADDR_AND_MASK& range : ranges) {
      const FWPM_FILTER_CONDITION0 condition[] = {
          MatchV4Range(kFwpmConditionIpRemoteAddress, &range)};
      if (!Add(kV4Layers, FWP_ACTION_PERMIT, kPermitLocalNetworkWeight,
               condition, name)) {
        return false;
      }
    }
    return true;
  }
  bool AddV6Ranges(std::span<const FWP_V6_ADDR_AND_MASK> ranges,
                   const wchar_t* name) const {
    for (const FWP_V6_ADDR_AND_MASK& range : ranges) {
      const FWPM_FILTER_CONDITION0 condition[] = {
          MatchV6Range(kFwpmConditionIpRemoteAddress, &range)};
      if (!Add(kV6Layers, FWP_ACTION_PERMIT, kPermitLocalNetworkWeight,
               condition, name)) {
        return false;
      }
    }
    return true;
  }

  // The app id of `file` into `app_id`; false after logging `failure` and
  // the code.
  bool AppId(const kit::PathName& file,
             FilteringPlatformMemory<FWP_BYTE_BLOB>* app_id,
             const char* failure) const {
    const DWORD error =
        platform.GetAppIdFromFileName(file.value().c_str(), app_id->Receive());
    if (error != ERROR_SUCCESS) {
      VLOG(1) << failure << ErrorCodeText(error);
      return false;
    }
    return true;
  }
};

// svchost.exe in the system directory: the DNS Client service's host.
kit::PathName DnsClientHost() {
  std::wstring directory(MAX_PATH, L'\0');
  const UINT length = GetSystemDirectoryW(directory.data(),
                                          static_cast<UINT>(directory.size()));
  directory.resize(length < directory.size() ? length : 0);
  return kit::PathName(directory).Append(L"svchost.exe");
}

}  // namespace

bool AddStartFilterSet(FilteringPlatform& platform, IpHelper& ip_helper,
                       HANDLE engine, const FirewallKeys& keys,
                       const kit::PathName& own_program,
                       std::vector<UINT64>* connecting_dns_filter_ids) {
  const FilterSink sink{platform, engine, keys};

  FilteringPlatformMemory<FWP_BYTE_BLOB> own_app_id(&platform);
  if (!sink.AppId(own_program, &own_app_id,
                  "FwpmGetAppIdFromFileName0 failed, error: ")) {
    return false;
  }
  const FWPM_FILTER_CONDITION0 own_program_condition[] = {
      MatchBlob(kFwpmConditionAleAppId, own_app_id.get())};
  if (!sink.Add(kAllFirewallLayers, FWP_ACTION_PERMIT, kPermitOwnTrafficWeight,
                own_program_condition, L"Permit Orvane VPN service")) {
    return false;
  }

  const FWPM_FILTER_CONDITION0 loopback[] = {
      MatchFlagsAllSet(kFwpmConditionFlags, FWP_CONDITION_FLAG_IS_LOOPBACK)};
  if (!sink.Add(kAllFirewallLayers, FWP_ACTION_PERMIT, kPermitOwnTrafficWeight,
                loopback, L"Permit loopback")) {
    return false;
  }

  const GUID* const connect_v4[] = {&kFwpmLayerAleAuthConnectV4};
  const FWPM_FILTER_CONDITION0 dhcp_request[] = {
      MatchUint8(kFwpmConditionIpProtocol, kUdp),
      MatchUint16(kFwpmConditionIpLocalPort, kDhcpClientPort),
      MatchUint16(kFwpmConditionIpRemotePort, kDhcpServerPort),
      MatchUint32(kFwpmConditionIpRemoteAddress, kBroadcastAddress)};
  if (!sink.Add(connect_v4, FWP_ACTION_PERMIT, kPermitOwnTrafficWeight,
                dhcp_request, L"Permit DHCP request")) {
    return false;
  }
  const GUID* const recv_accept_v4[] = {&kFwpmLayerAleAuthRecvAcceptV4};
  const FWPM_FILTER_CONDITION0 dhcp_response[] = {
      MatchUint8(kFwpmConditionIpProtocol, kUdp),
      MatchUint16(kFwpmConditionIpLocalPort, kDhcpClientPort),
      MatchUint16(kFwpmConditionIpRemotePort, kDhcpServerPort)};
  if (!sink.Add(recv_accept_v4, FWP_ACTION_PERMIT, kPermitOwnTrafficWeight,
                dhcp_response, L"Permit DHCP response")) {
    return false;
  }

  std::vector<FWP_V4_ADDR_AND_MASK> static_v4;
  for (const V4Range& range : kStaticV4Ranges) {
    static_v4.push_back(
        {range.address, Ipv4MaskFromLength(range.prefix_length)});
  }
  if (!sink.AddV4Ranges(static_v4, L"Permit static local IPv4") ||
      !sink.AddV6Ranges(kStaticV6Ranges, L"Permit static local IPv6")) {
    return false;
  }

  // Without the adapter list the machine's own networks stay blocked, which
  // is the safe side; the tunnel still comes up.
  LocalPrefixes local;
  ListLocalPrefixes(ip_helper, &local);
  if (!sink.AddV4Ranges(local.ipv4, L"Permit dynamic local IPv4") ||
      !sink.AddV6Ranges(local.ipv6, L"Permit dynamic local IPv6")) {
    return false;
  }

  FilteringPlatformMemory<FWP_BYTE_BLOB> dns_client_app_id(&platform);
  if (!sink.AppId(
          DnsClientHost(), &dns_client_app_id,
          "FwpmGetAppIdFromFileName0 failed for svchost.exe, error: ")) {
    return false;
  }
  const FWPM_FILTER_CONDITION0 connecting_dns[] = {
      MatchUint16(kFwpmConditionIpRemotePort, kDnsPort),
      MatchBlob(kFwpmConditionAleAppId, dns_client_app_id.get())};
  if (!sink.Add(kConnectFirewallLayers, FWP_ACTION_PERMIT,
                kPermitConnectingDnsWeight, connecting_dns,
                L"Permit DNS for DNS Client service while connecting",
                connecting_dns_filter_ids)) {
    return false;
  }

  return sink.Add(kAllFirewallLayers, FWP_ACTION_BLOCK, kBlockAllWeight, {},
                  L"Block all");
}

}  // namespace vpn
