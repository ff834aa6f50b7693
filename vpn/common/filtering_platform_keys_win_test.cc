#include "vpn/common/filtering_platform_keys_win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace vpn {
namespace {

// The registry form of a GUID, so that a failure names the differing byte.
std::string Text(const GUID& guid) {
  char text[40];
  std::snprintf(text, sizeof(text),
                "%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3,
                guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return text;
}

// The filtering platform identifies its layers and condition fields by these
// published keys; a wrong byte makes every filter fail to add or, worse, land
// on another layer.
TEST(FilteringPlatformKeysTest, LayerAndConditionKeysAreThePublishedOnes) {
  const struct {
    const char* name;
    const GUID& key;
    const char* published;
  } kKeys[] = {
      {"FWPM_LAYER_ALE_AUTH_CONNECT_V4", kFwpmLayerAleAuthConnectV4,
       "C38D57D1-05A7-4C33-904F-7FBCEEE60E82"},
      {"FWPM_LAYER_ALE_AUTH_CONNECT_V6", kFwpmLayerAleAuthConnectV6,
       "4A72393B-319F-44BC-84C3-BA54DCB3B6B4"},
      {"FWPM_LAYER_ALE_AUTH_RECV_ACCEPT_V4", kFwpmLayerAleAuthRecvAcceptV4,
       "E1CD9FE7-F4B5-4273-96C0-592E487B8650"},
      {"FWPM_LAYER_ALE_AUTH_RECV_ACCEPT_V6", kFwpmLayerAleAuthRecvAcceptV6,
       "A3B42C97-9F04-4672-B87E-CEE9C483257F"},
      {"FWPM_CONDITION_ALE_APP_ID", kFwpmConditionAleAppId,
       "D78E1E87-8644-4EA5-9437-D809ECEFC971"},
      {"FWPM_CONDITION_FLAGS", kFwpmConditionFlags,
       "632CE23B-5167-435C-86D7-E903684AA80C"},
      {"FWPM_CONDITION_IP_PROTOCOL", kFwpmConditionIpProtocol,
       "3971EF2B-623E-4F9A-8CB1-6E79B806B9A7"},
      {"FWPM_CONDITION_IP_LOCAL_PORT", kFwpmConditionIpLocalPort,
       "0C1BA1AF-5765-453F-AF22-A8F791AC775B"},
      {"FWPM_CONDITION_IP_REMOTE_PORT", kFwpmConditionIpRemotePort,
       "C35A604D-D22B-4E1A-91B4-68F674EE674B"},
      {"FWPM_CONDITION_IP_REMOTE_ADDRESS", kFwpmConditionIpRemoteAddress,
       "B235AE9A-1D64-49B8-A44C-5FF3D9095045"},
      {"FWPM_CONDITION_IP_LOCAL_INTERFACE", kFwpmConditionIpLocalInterface,
       "4CD62A49-59C3-4969-B7F3-BDA5D32890A4"},
  };
  for (const auto& key : kKeys) {
    EXPECT_EQ(Text(key.key), key.published) << key.name;
  }
}

TEST(FilteringPlatformKeysTest, DynamicSessionFlagIsThePublishedOne) {
  EXPECT_EQ(kFwpmSessionFlagDynamic, 0x00000001u);
}

}  // namespace
}  // namespace vpn
