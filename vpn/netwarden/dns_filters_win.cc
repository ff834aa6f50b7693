#include "vpn/netwarden/dns_filters_win.h"

#include <ras.h>

#include <cstring>
#include <vector>

#include "kit/logging.h"
#include "vpn/common/filter_conditions_win.h"
#include "vpn/common/filtering_platform_keys_win.h"
#include "vpn/common/ras_api_win.h"
#include "vpn/common/vpn_helper_service_names.h"

namespace vpn {
namespace {

constexpr UINT16 kDnsPort = 53;

// Sublayer keys by channel, in the order of install_modes::Channel.
constexpr GUID kSublayerKeys[] = {
    // UNKNOWN
    {0x9C14E1F7,
     0x692F,
     0x495B,
     {0x95, 0xE8, 0x00, 0x81, 0x13, 0xD3, 0xC0, 0xD6}},
    // CANARY
    {0x23E10E29,
     0xEB83,
     0x4D2C,
     {0x9D, 0x77, 0xF6, 0xE9, 0xB5, 0x47, 0xF3, 0x9C}},
    // DEV
    {0xC448B198,
     0x729D,
     0x4A89,
     {0x87, 0x9B, 0x1C, 0xF0, 0xCD, 0x24, 0x60, 0xC0}},
    // BETA
    {0xFC5FB7BC,
     0xE313,
     0x4F5E,
     {0x80, 0x52, 0xFE, 0x8B, 0x15, 0x0F, 0x7D, 0xE0}},
    // STABLE
    {0x754B7CBD,
     0xCAD3,
     0x474E,
     {0x8D, 0x2C, 0x05, 0x44, 0x13, 0xFD, 0x45, 0x09}},
};

// The channel's place in the tables; GetChannel yields only these five, and
// anything else is read as a development build.
size_t ChannelIndex() {
  const int channel = static_cast<int>(GetVpnChannel());
  return channel >= 0 && channel < 5 ? static_cast<size_t>(channel) : 0;
}

// Adds one filter of the channel's sublayer; `weight` null leaves the weight
// to the engine. Returns the platform's status.
DWORD AddFilter(FilteringPlatform& platform, HANDLE engine, const GUID& layer,
                FWP_ACTION_TYPE action, const UINT8* weight,
                std::vector<FWPM_FILTER_CONDITION0> conditions) {
  std::wstring name = GetDnsFilterDisplayName();
  FWPM_FILTER0 filter = {};
  filter.displayData.name = name.data();
  filter.displayData.description = name.data();
  filter.layerKey = layer;
  filter.subLayerKey = DnsFilterSublayerKey();
  if (weight) {
    filter.weight.type = FWP_UINT8;
    filter.weight.uint8 = *weight;
  } else {
    filter.weight.type = FWP_EMPTY;
  }
  filter.numFilterConditions = static_cast<UINT32>(conditions.size());
  filter.filterCondition = conditions.data();
  filter.action.type = action;
  return platform.FilterAdd(engine, filter, nullptr);
}

// Adds the channel's sublayer in a session of its own that is not dynamic:
// the sublayer then stays for later runs. The status of the open or the add.
DWORD AddPersistentSublayer(FilteringPlatform& platform) {
  HANDLE session = nullptr;
  DWORD error = platform.EngineOpen(/*session_flags=*/0, &session);
  if (error != ERROR_SUCCESS) return error;
  std::wstring name = GetDnsFilterDisplayName();
  FWPM_SUBLAYER0 sublayer = {};
  sublayer.subLayerKey = DnsFilterSublayerKey();
  sublayer.displayData.name = name.data();
  sublayer.displayData.description = name.data();
  sublayer.weight = kDnsSublayerWeight;
  error = platform.SubLayerAdd(session, sublayer);
  platform.EngineClose(session);
  return error;
}

bool EnsureSublayer(FilteringPlatform& platform, HANDLE engine) {
  FilteringPlatformMemory<FWPM_SUBLAYER0> existing(&platform);
  if (platform.SubLayerGetByKey(engine, DnsFilterSublayerKey(),
                                existing.Receive()) == ERROR_SUCCESS) {
    VLOG(1) << "Using existing sublayer";
    return true;
  }
  const DWORD error = AddPersistentSublayer(platform);
  if (error == ERROR_SUCCESS ||
      error == static_cast<DWORD>(FWP_E_ALREADY_EXISTS)) {
    VLOG(1) << "Added a persistent sublayer with ORVANEVPN_DNS_SUBLAYER UUID";
    return true;
  }
  VLOG(1) << "Failed to add a persistent sublayer with ORVANEVPN_DNS_SUBLAYER "
             "UUID";
  VLOG(1) << "Open FWP session failed, error code: 0x" << std::hex << error;
  return false;
}

// The interface index of the first adapter described exactly as
// `entry_name`; ERROR_INVALID_PARAMETER when the list cannot be read or no
// adapter matches.
DWORD FindAdapterIndex(IpHelper& ip_helper, std::string_view entry_name,
                       NET_IFINDEX* index) {
  ULONG size = 0;
  if (ip_helper.GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW ||
      size == 0) {
    return ERROR_INVALID_PARAMETER;
  }
  // IP_ADAPTER_INFO records, aligned as such; the call fills them zeroed.
  std::vector<IP_ADAPTER_INFO> buffer((size + sizeof(IP_ADAPTER_INFO) - 1) /
                                      sizeof(IP_ADAPTER_INFO));
  std::memset(buffer.data(), 0, buffer.size() * sizeof(IP_ADAPTER_INFO));
  if (ip_helper.GetAdaptersInfo(buffer.data(), &size) != NO_ERROR)
    return ERROR_INVALID_PARAMETER;
  for (const IP_ADAPTER_INFO* adapter = buffer.data(); adapter;
       adapter = adapter->Next) {
    // The record's text is NUL-terminated within its array.
    const std::string_view description(
        adapter->Description,
        strnlen(adapter->Description, sizeof(adapter->Description)));
    if (description == entry_name) {
      *index = adapter->Index;
      return ERROR_SUCCESS;
    }
  }
  return ERROR_INVALID_PARAMETER;
}

// Filters 3 and 4: DNS permitted on the VPN adapter. The error of the
// failing step, logged; ERROR_SUCCESS when both are in.
DWORD AddPermitFilters(FilteringPlatform& platform, IpHelper& ip_helper,
                       HANDLE engine, std::string_view entry_name) {
  NET_IFINDEX index = 0;
  DWORD error = FindAdapterIndex(ip_helper, entry_name, &index);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "Failed to get index for adapter: " << entry_name;
    return error;
  }
  NET_LUID luid = {};
  error = ip_helper.InterfaceIndexToLuid(index, &luid);
  if (error != NO_ERROR) {
    VLOG(1) << "Convert interface index to luid failed: 0x" << std::hex
            << error;
    return error;
  }
  const UINT64 interface_luid = luid.Value;
  const std::vector<FWPM_FILTER_CONDITION0> conditions = {
      MatchUint16(kFwpmConditionIpRemotePort, kDnsPort),
      MatchUint64(kFwpmConditionIpLocalInterface, &interface_luid)};
  error = AddFilter(platform, engine, kFwpmLayerAleAuthConnectV4,
                    FWP_ACTION_PERMIT, &kDnsPermitWeight, conditions);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "Add filter to permit IPv4 DNS traffic through TAP failed: 0x"
            << std::hex << error;
    return error;
  }
  error = AddFilter(platform, engine, kFwpmLayerAleAuthConnectV6,
                    FWP_ACTION_PERMIT, &kDnsPermitWeight, conditions);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "Add filter to permit IPv6 DNS traffic through TAP failed: 0x"
            << std::hex << error;
  }
  return error;
}

}  // namespace

const GUID& DnsFilterSublayerKey() { return kSublayerKeys[ChannelIndex()]; }

std::wstring GetDnsFilterDisplayName() {
  static constexpr const wchar_t* kNames[] = {
      L"Orvane VPN Development Service DNS Filter",
      L"Orvane VPN Nightly Service DNS Filter",
      L"Orvane VPN Dev Service DNS Filter",
      L"Orvane VPN Beta Service DNS Filter",
      L"Orvane VPN Service DNS Filter",
  };
  return kNames[ChannelIndex()];
}

HANDLE OpenFilterEngine(FilteringPlatform& platform) {
  HANDLE engine = nullptr;
  const DWORD error = platform.EngineOpen(kFwpmSessionFlagDynamic, &engine);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "Open FWP session failed, error code: 0x" << std::hex << error;
    return nullptr;
  }
  return engine;
}

bool CloseFilterEngine(FilteringPlatform& platform, HANDLE engine) {
  const DWORD error = platform.EngineClose(engine);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "Failed to close WPM engine, error code: 0x" << std::hex
            << error;
    return false;
  }
  return true;
}

bool SubscribeRasNotification(HANDLE event) {
  const DWORD error = GetRasApi().ConnectionNotification(
      static_cast<HRASCONN>(INVALID_HANDLE_VALUE), event,
      RASCN_Connection | RASCN_Disconnection);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "Failed to subscribe for RAS connection notifications, error "
               "code: 0x"
            << std::hex << error;
    return false;
  }
  return true;
}

bool AddDnsFilters(FilteringPlatform& platform, IpHelper& ip_helper,
                   HANDLE engine, std::string_view entry_name) {
  if (!engine) {
    VLOG(1) << "Engine handle cannot be null";
    return false;
  }
  if (!EnsureSublayer(platform, engine)) return false;

  const std::vector<FWPM_FILTER_CONDITION0> port = {
      MatchUint16(kFwpmConditionIpRemotePort, kDnsPort)};
  DWORD error = AddFilter(platform, engine, kFwpmLayerAleAuthConnectV4,
                          FWP_ACTION_BLOCK, nullptr, port);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "Add filter to block IPv4 DNS traffic failed: 0x" << std::hex
            << error;
    return false;
  }
  error = AddFilter(platform, engine, kFwpmLayerAleAuthConnectV6,
                    FWP_ACTION_BLOCK, nullptr, port);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "Add filter to block IPv6 DNS traffic failed: 0x" << std::hex
            << error;
    return false;
  }

  error = AddPermitFilters(platform, ip_helper, engine, entry_name);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "Add filter to permit IPv4 and IPv6 DNS queries from TAP "
               "failed: 0x"
            << std::hex << error;
    return false;
  }
  VLOG(1) << "Added block filters for all interfaces";
  return true;
}

}  // namespace vpn
