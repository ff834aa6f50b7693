#ifndef VPN_COMMON_VPN_HELPER_SERVICE_NAMES_H_
#define VPN_COMMON_VPN_HELPER_SERVICE_NAMES_H_

// Names and registry keys of the DNS helper service. The installer uses them to
// install, reconfigure and remove the service; the service uses the same ones
// for itself. They follow the installed browser's app name and release channel.

#include <string>

#include "install_modes/install_modes.h"

namespace vpn {

// The channel of the running install (install_modes::GetChannel()).
install_modes::Channel GetVpnChannel();

// The browser's app name followed by " Vpn Service" ("Kestrav Beta Vpn
// Service").
std::wstring GetVpnHelperServiceDisplayName();

// The display name without white space ("KestravBetaVpnService").
std::wstring GetVpnHelperServiceName();

std::wstring GetVpnHelperServiceDescription();

// The service's key under HKLM, per channel; it holds the DWORD "filters" while
// the DNS filters are active.
std::wstring GetVpnHelperServiceStoragePath();

// The key under HKLM whose DWORD "ran" marks the once-per-machine service
// clean-up, per channel.
std::wstring GetVpnOneTimeCleanupPath();

// The IKEv2 phone-book entry name of the channel, wide.
std::wstring GetVpnEntryNameWide();

}  // namespace vpn

#endif  // VPN_COMMON_VPN_HELPER_SERVICE_NAMES_H_
