#ifndef INSTALLER_SETUP_VPN_SERVICES_WIREGUARD_SERVICE_WIN_H_
#define INSTALLER_SETUP_VPN_SERVICES_WIREGUARD_SERVICE_WIN_H_

// The tunnel program's Windows service as setup handles it: re-installed for
// a new version with the tray's logon entry, and removed with its tunnel
// service, its last configuration, its logon entry and its machine storage.

#include <string>

#include "kit/path_name.h"

namespace installer {

// "WireGuard client code for Orvane VPN".
std::wstring GetWireguardServiceDescription();

// tunnelkeep.exe in the "OrvaneVpnWireguardService" directory of
// `version_dir`.
kit::PathName GetWireguardServiceExecutablePath(
    const kit::PathName& version_dir);

// Installs or reconfigures the service (demand start, with the channel's COM
// class and both manager interfaces) to run the program of `version_dir`,
// then makes its SID unrestricted and writes the HKLM Run value that starts
// the tray ("interactive") at logon. The service step itself is best effort;
// false only when the SID type cannot be set.
bool InstallWireguardService(const kit::PathName& version_dir);

// ChangeServiceConfig2W(SERVICE_CONFIG_SERVICE_SID_INFO, unrestricted) for the
// service `service_name`; whether it took.
bool SetServiceSidTypeUnrestricted(const std::wstring& service_name);

// Whether the service's state can be read, i.e. it exists.
bool IsWireguardServiceInstalled();

// Deletes the service's machine storage key with everything in it.
void RemoveVpnServiceStorage();

// Removes the per-connection tunnel service, the directory of the last used
// configuration (only one laid out as the tunnel service lays it out), the
// Run value and the storage key, then stops and deletes the service. The
// result is that of the deletion.
bool UninstallWireguardService();

// Whether `config_path`'s directory may be deleted whole: `config_path` is
// absolute and has no ".." component, its directory lies directly inside a
// directory named "OrvaneVpn", and no existing component of the path is a
// link. A stored value that names anything else is not the tunnel service's
// and is left alone.
bool IsRemovableConfigDirectory(const kit::PathName& config_path);

}  // namespace installer

#endif  // INSTALLER_SETUP_VPN_SERVICES_WIREGUARD_SERVICE_WIN_H_
