#ifndef VPN_COMMON_VPN_SERVICE_IDENTITY_H_
#define VPN_COMMON_VPN_SERVICE_IDENTITY_H_

// The names and COM identifiers under which the VPN programs meet each other,
// Windows and the browser. Each depends on the release channel of the installed
// browser, so that installs of different channels live side by side; every call
// reads the channel afresh.

#include <string>
#include <string_view>

#include "install_modes/install_modes.h"

namespace vpn {

// The interface of the WireGuard manager object asked for at creation, and its
// successor that clients ask for afterwards. The same on every channel.
extern const install_modes::Guid kWireguardManagerIid;
extern const install_modes::Guid kWireguardManager2Iid;

// Display name of the tunnel program's Windows service; it also names the
// kill-switch firewall's provider and sublayer.
std::wstring GetWireguardServiceDisplayName();

// The display name without white space: the Windows service name, the last
// component of the VPN storage key and the crash database folder.
std::wstring GetWireguardServiceName();

// Name, and display name, of the per-connection tunnel service.
std::wstring GetWireguardTunnelServiceName();

// The class under which the service registers its manager object and clients
// create it.
const install_modes::Guid& GetWireguardServiceClsid();

// kWireguardManagerIid.
const install_modes::Guid& GetWireguardServiceIid();

// The IKEv2 phone-book entry name, "OrvaneVPN" followed by the channel's word.
// Callers pass install_modes::GetChannel(); a value outside the enumeration
// gives the stable name.
std::string GetVpnConnectionName(install_modes::Channel channel);

// The word that tells the channel's names apart: "Development" (UNKNOWN, a
// development build), "Nightly", "Dev", "Beta", and nothing for STABLE. Ends
// the process for any other value.
std::string_view GetVpnChannelSuffix(install_modes::Channel channel);

}  // namespace vpn

#endif  // VPN_COMMON_VPN_SERVICE_IDENTITY_H_
