#ifndef INSTALLER_SETUP_VPN_SERVICES_VPN_HELPER_SERVICE_WIN_H_
#define INSTALLER_SETUP_VPN_SERVICES_VPN_HELPER_SERVICE_WIN_H_

// The DNS helper's Windows service as setup handles it: re-installed for a
// new version so that a crash restarts it and the IKEv2 connection starts it,
// and removed at uninstall.

#include <windows.h>

#include <string>
#include <vector>

#include "kit/path_name.h"

namespace installer {

// netwarden.exe in `version_dir`.
kit::PathName GetVpnHelperServiceExecutablePath(
    const kit::PathName& version_dir);

// The start trigger's data for `entry_name`: the name's UTF-16 units, one
// extra NUL counted and the string's own terminator not, so (n + 1) x 2
// bytes.
std::vector<BYTE> VpnConnectionTriggerData(const std::wstring& entry_name);

// Installs or reconfigures the service (demand start, no COM class) to run
// the program of `version_dir`, then sets its failure actions (restart,
// restart, nothing; never reset) and the custom trigger that starts it when
// the IKEv2 entry connects. The service step itself is best effort; false when
// either setting fails.
bool InstallVpnHelperService(const kit::PathName& version_dir);

// Whether the service can be opened, i.e. it exists.
bool IsVpnHelperServiceInstalled();

// Stops the service and deletes it with its recorded name; false (with a
// warning) when the deletion fails.
bool UninstallVpnHelperService();

}  // namespace installer

#endif  // INSTALLER_SETUP_VPN_SERVICES_VPN_HELPER_SERVICE_WIN_H_
