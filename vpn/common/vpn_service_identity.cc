#include "vpn/common/vpn_service_identity.h"

#include "install_modes/install_util.h"
#include "kit/logging.h"
#include "kit/service_name.h"

namespace vpn {
namespace {

using install_modes::Channel;
using install_modes::Guid;

// One channel's names. The tunnel service name has no white space and is its
// own display name.
struct ChannelIdentity {
  Channel channel;
  std::string_view suffix;
  const wchar_t* service_display_name;
  const wchar_t* tunnel_service_name;
  Guid clsid;
};

constexpr ChannelIdentity kIdentities[] = {
    {Channel::UNKNOWN,
     "Development",
     L"Orvane Development Vpn Wireguard Service",
     L"OrvaneVpnDevelopmentWireguardTunnelService",
     {0x57B73EDD,
      0xCBE4,
      0x46CA,
      {0x8A, 0xCB, 0x11, 0xD9, 0x08, 0x40, 0xAF, 0x6E}}},
    {Channel::CANARY,
     "Nightly",
     L"Orvane Nightly Vpn Wireguard Service",
     L"OrvaneVpnNightlyWireguardTunnelService",
     {0xA8D57D90,
      0x7A29,
      0x4405,
      {0x91, 0xD7, 0xA7, 0x12, 0xF3, 0x47, 0xE4, 0x26}}},
    {Channel::DEV,
     "Dev",
     L"Orvane Dev Vpn Wireguard Service",
     L"OrvaneVpnDevWireguardTunnelService",
     {0x52C95DE1,
      0xD7D9,
      0x4C03,
      {0xA2, 0x75, 0x8A, 0x45, 0x17, 0xAF, 0xAE, 0x08}}},
    {Channel::BETA,
     "Beta",
     L"Orvane Beta Vpn Wireguard Service",
     L"OrvaneVpnBetaWireguardTunnelService",
     {0x93175676,
      0x5FAC,
      0x4D73,
      {0xB1, 0xE1, 0x54, 0x85, 0x00, 0x3C, 0x94, 0x27}}},
    {Channel::STABLE,
     "",
     L"Orvane Vpn Wireguard Service",
     L"OrvaneVpnWireguardTunnelService",
     {0x088C5F6E,
      0xB213,
      0x4A8E,
      {0x98, 0xAD, 0x9D, 0x64, 0xD8, 0x91, 0x39, 0x68}}},
};

constexpr std::string_view kVpnConnectionNameBase = "OrvaneVPN";

const ChannelIdentity* FindIdentity(Channel channel) {
  for (const ChannelIdentity& identity : kIdentities) {
    if (identity.channel == channel) return &identity;
  }
  return nullptr;
}

// Install details only ever yield the channels of the table: anything else is a
// broken invariant, not a name to guess.
const ChannelIdentity& IdentityFor(Channel channel) {
  const ChannelIdentity* identity = FindIdentity(channel);
  CHECK(identity != nullptr)
      << "channel out of range: " << static_cast<int>(channel);
  return *identity;
}

const ChannelIdentity& CurrentIdentity() {
  return IdentityFor(install_modes::GetChannel());
}

}  // namespace

const Guid kWireguardManagerIid = {
    0x6D319801,
    0x690B,
    0x441E,
    {0x8C, 0x94, 0x5C, 0x18, 0xD8, 0xE7, 0xE9, 0xD7}};
const Guid kWireguardManager2Iid = {
    0x199DAF4E,
    0xA602,
    0x49CC,
    {0xA3, 0xB0, 0x2F, 0x51, 0xB9, 0x55, 0x96, 0x82}};

std::wstring GetWireguardServiceDisplayName() {
  return CurrentIdentity().service_display_name;
}

std::wstring GetWireguardServiceName() {
  return kit::ServiceNameFromDisplayName(
      CurrentIdentity().service_display_name);
}

std::wstring GetWireguardTunnelServiceName() {
  return CurrentIdentity().tunnel_service_name;
}

const Guid& GetWireguardServiceClsid() { return CurrentIdentity().clsid; }

const Guid& GetWireguardServiceIid() { return kWireguardManagerIid; }

std::string GetVpnConnectionName(Channel channel) {
  const ChannelIdentity* identity = FindIdentity(channel);
  std::string name(kVpnConnectionNameBase);
  if (identity != nullptr) name += identity->suffix;
  return name;
}

std::string_view GetVpnChannelSuffix(Channel channel) {
  return IdentityFor(channel).suffix;
}

}  // namespace vpn
