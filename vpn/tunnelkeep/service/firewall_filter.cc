#include "vpn/tunnelkeep/service/firewall_filter.h"

#include "absl/strings/str_format.h"
#include "kit/logging.h"
#include "vpn/common/filtering_platform_keys_win.h"

namespace vpn {

const GUID* const kAllFirewallLayers[4] = {
    &kFwpmLayerAleAuthConnectV4, &kFwpmLayerAleAuthConnectV6,
    &kFwpmLayerAleAuthRecvAcceptV4, &kFwpmLayerAleAuthRecvAcceptV6};
const GUID* const kConnectFirewallLayers[2] = {&kFwpmLayerAleAuthConnectV4,
                                               &kFwpmLayerAleAuthConnectV6};

DWORD AddFilter(FilteringPlatform& platform, HANDLE engine,
                const FirewallKeys& keys, const GUID& layer,
                FWP_ACTION_TYPE action, UINT8 weight,
                std::span<const FWPM_FILTER_CONDITION0> conditions,
                const wchar_t* name, UINT64* filter_id) {
  // The platform reads these through non-const pointers but never writes
  // them.
  FWPM_FILTER0 filter = {};
  filter.displayData.name = const_cast<wchar_t*>(name);
  filter.displayData.description = const_cast<wchar_t*>(name);
  filter.providerKey = const_cast<GUID*>(&keys.provider_key);
  filter.layerKey = layer;
  filter.subLayerKey = keys.sublayer_key;
  filter.weight.type = FWP_UINT8;
  filter.weight.uint8 = weight;
  filter.numFilterConditions = static_cast<UINT32>(conditions.size());
  filter.filterCondition =
      conditions.empty()
          ? nullptr
          : const_cast<FWPM_FILTER_CONDITION0*>(conditions.data());
  filter.action.type = action;
  UINT64 id = 0;
  const DWORD error = platform.FilterAdd(engine, filter, &id);
  if (error != ERROR_SUCCESS) {
    VLOG(1) << "FwpmFilterAdd0 failed, weight: " << static_cast<int>(weight)
            << ", error: " << ErrorCodeText(error);
    return error;
  }
  if (filter_id) *filter_id = id;
  return ERROR_SUCCESS;
}

bool AddFilterOnLayers(FilteringPlatform& platform, HANDLE engine,
                       const FirewallKeys& keys,
                       std::span<const GUID* const> layers,
                       FWP_ACTION_TYPE action, UINT8 weight,
                       std::span<const FWPM_FILTER_CONDITION0> conditions,
                       const wchar_t* name, std::vector<UINT64>* filter_ids) {
  for (const GUID* layer : layers) {
    UINT64 id = 0;
    if (AddFilter(platform, engine, keys, *layer, action, weight, conditions,
                  name, &id) != ERROR_SUCCESS) {
      return false;
    }
    if (filter_ids) filter_ids->push_back(id);
  }
  return true;
}

std::string ErrorCodeText(DWORD error) {
  return absl::StrFormat("0x%lX", static_cast<unsigned long>(error));
}

}  // namespace vpn
