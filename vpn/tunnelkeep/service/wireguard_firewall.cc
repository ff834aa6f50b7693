#include "vpn/tunnelkeep/service/wireguard_firewall.h"

#include <mutex>
#include <string>
#include <utility>

#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/win/random_guid.h"
#include "kit/win/windows_paths.h"
#include "vpn/common/filter_conditions_win.h"
#include "vpn/common/filtering_platform_keys_win.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/tunnelkeep/service/start_filter_set.h"

namespace vpn {
namespace {

// Above every other sublayer a program would normally choose, so that no
// other sublayer's permit decides first.
constexpr UINT16 kSublayerWeight = 0xFFFF;

// DNS, NetBIOS name service, multicast DNS and LLMNR: every way a name
// lookup could leave outside the tunnel.
constexpr UINT16 kDnsPorts[] = {53, 137, 5353, 5355};

void CloseEngine(FilteringPlatform& platform, HANDLE engine) {
  const DWORD error = platform.EngineClose(engine);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "FwpmEngineClose0 failed, error: " << ErrorCodeText(error);
  }
}

void AbortTransaction(FilteringPlatform& platform, HANDLE engine) {
  const DWORD error = platform.TransactionAbort(engine);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "FwpmTransactionAbort0 failed, error: " << ErrorCodeText(error);
  }
}

bool AddProviderAndSublayer(FilteringPlatform& platform, HANDLE engine,
                            const FirewallKeys& keys) {
  std::wstring name = GetWireguardServiceDisplayName();
  FWPM_PROVIDER0 provider = {};
  provider.providerKey = keys.provider_key;
  provider.displayData.name = name.data();
  provider.displayData.description = name.data();
  if (platform.ProviderAdd(engine, provider) != ERROR_SUCCESS) return false;

  FWPM_SUBLAYER0 sublayer = {};
  sublayer.subLayerKey = keys.sublayer_key;
  sublayer.displayData.name = name.data();
  sublayer.displayData.description = name.data();
  sublayer.providerKey = const_cast<GUID*>(&keys.provider_key);
  sublayer.weight = kSublayerWeight;
  return platform.SubLayerAdd(engine, sublayer) == ERROR_SUCCESS;
}

// For a support log: another program's sublayer of higher weight decides
// before the firewall's does.
void LogOtherSublayers(FilteringPlatform& platform, HANDLE engine,
                       const GUID& own_sublayer) {
  HANDLE enumeration = nullptr;
  DWORD error = platform.SubLayerCreateEnumHandle(engine, &enumeration);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "FwpmSubLayerCreateEnumHandle0 failed, error: "
            << ErrorCodeText(error);
    return;
  }
  FilteringPlatformMemory<FWPM_SUBLAYER0*> entries(&platform);
  UINT32 count = 0;
  error = platform.SubLayerEnum(engine, enumeration, INFINITE,
                                entries.Receive(), &count);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "FwpmSubLayerEnum0 failed, error: " << ErrorCodeText(error);
    count = 0;
  }
  for (UINT32 i = 0; i < count; ++i) {
    const FWPM_SUBLAYER0& sublayer = *entries.get()[i];
    if (IsEqualGUID(sublayer.subLayerKey, own_sublayer)) continue;
    VLOG(1) << "Other WFP sublayer present: "
            << (sublayer.displayData.name ? sublayer.displayData.name
                                          : L"(unnamed)")
            << ", weight: " << sublayer.weight;
  }
  platform.SubLayerDestroyEnumHandle(engine, enumeration);
}

}  // namespace

WireguardFirewall::WireguardFirewall(
    FilteringPlatform& platform, HANDLE engine, const FirewallKeys& keys,
    std::vector<UINT64> connecting_dns_filter_ids)
    : platform_(platform),
      engine_(engine),
      keys_(keys),
      connecting_dns_filter_ids_(std::move(connecting_dns_filter_ids)) {}

WireguardFirewall::~WireguardFirewall() { CloseEngine(platform_, engine_); }

bool WireguardFirewall::PermitTunnelInterface(const NET_LUID& tunnel_luid) {
  std::lock_guard<kit::SrwLock> hold(lock_);
  DWORD error = platform_.TransactionBegin(engine_);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "FwpmTransactionBegin0 failed, error: " << ErrorCodeText(error);
    return false;
  }
  if (!DeleteConnectingDnsFilters() || !AddTunnelFilters(tunnel_luid)) {
    AbortTransaction(platform_, engine_);
    return false;
  }
  error = platform_.TransactionCommit(engine_);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "FwpmTransactionCommit0 failed, error: " << ErrorCodeText(error);
    // A transaction left open would hold the half-made change and refuse
    // the next one.
    AbortTransaction(platform_, engine_);
    return false;
  }
  connecting_dns_filter_ids_.clear();
  VLOG(1) << "WireGuard firewall now permits the tunnel adapter";
  return true;
}

bool WireguardFirewall::RemoveConnectingDnsFilters() {
  std::lock_guard<kit::SrwLock> hold(lock_);
  if (!DeleteConnectingDnsFilters()) return false;
  connecting_dns_filter_ids_.clear();
  return true;
}

bool WireguardFirewall::DeleteConnectingDnsFilters() {
  bool deleted = true;
  for (UINT64 id : connecting_dns_filter_ids_) {
    const DWORD error = platform_.FilterDeleteById(engine_, id);
    if (error != ERROR_SUCCESS &&
        error != static_cast<DWORD>(FWP_E_FILTER_NOT_FOUND)) {
      VLOG(1) << "FwpmFilterDeleteById0 failed, error: "
              << ErrorCodeText(error);
      deleted = false;
    }
  }
  return deleted;
}

bool WireguardFirewall::AddTunnelFilters(const NET_LUID& tunnel_luid) {
  const UINT64 luid = tunnel_luid.Value;
  const FWPM_FILTER_CONDITION0 tunnel[] = {
      MatchUint64(kFwpmConditionIpLocalInterface, &luid)};
  if (!AddFilterOnLayers(platform_, engine_, keys_, kAllFirewallLayers,
                         FWP_ACTION_PERMIT, kPermitOwnTrafficWeight, tunnel,
                         L"Permit tunnel interface")) {
    return false;
  }
  for (UINT16 port : kDnsPorts) {
    const FWPM_FILTER_CONDITION0 dns[] = {
        MatchUint16(kFwpmConditionIpRemotePort, port)};
    if (!AddFilterOnLayers(platform_, engine_, keys_, kConnectFirewallLayers,
                           FWP_ACTION_BLOCK, kBlockDnsWeight, dns,
                           L"Block DNS")) {
      return false;
    }
  }
  return true;
}

std::unique_ptr<WireguardFirewall> InstallWireguardFirewall(
    FilteringPlatform& platform, IpHelper& ip_helper) {
  HANDLE engine = nullptr;
  DWORD error = platform.EngineOpen(kFwpmSessionFlagDynamic, &engine);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "FwpmEngineOpen0 failed, error: " << ErrorCodeText(error);
    return nullptr;
  }
  error = platform.TransactionBegin(engine);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "FwpmTransactionBegin0 failed, error: " << ErrorCodeText(error);
    CloseEngine(platform, engine);
    return nullptr;
  }
  const FirewallKeys keys = {kit::GenerateRandomGuid(),
                             kit::GenerateRandomGuid()};
  kit::PathName own_program;
  kit::GetPathLookup().Get(kit::PATH_PROGRAM_FILE, &own_program);
  std::vector<UINT64> connecting_dns_filter_ids;
  if (!AddProviderAndSublayer(platform, engine, keys) ||
      !AddStartFilterSet(platform, ip_helper, engine, keys, own_program,
                         &connecting_dns_filter_ids)) {
    AbortTransaction(platform, engine);
    CloseEngine(platform, engine);
    return nullptr;
  }
  error = platform.TransactionCommit(engine);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "FwpmTransactionCommit0 failed, error: " << ErrorCodeText(error);
    CloseEngine(platform, engine);
    return nullptr;
  }
  VLOG(1) << "WireGuard firewall installed, waiting for the tunnel adapter";
  LogOtherSublayers(platform, engine, keys.sublayer_key);
  return std::unique_ptr<WireguardFirewall>(new WireguardFirewall(
      platform, engine, keys, std::move(connecting_dns_filter_ids)));
}

}  // namespace vpn
