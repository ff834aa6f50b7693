#ifndef INSTALLER_SETUP_VPN_SERVICES_VPN_SERVICES_REMOVAL_WIN_H_
#define INSTALLER_SETUP_VPN_SERVICES_VPN_SERVICES_REMOVAL_WIN_H_

// The VPN programs' removal by a system-level uninstall: both services, the
// tunnel program's state and the running tray.

namespace installer {

// Stops and deletes the helper service, removes the tunnel program's service
// with its state and, when that succeeded, closes the tray. Each failure is
// a warning naming the service; nothing is reported back, as no failure here
// changes the uninstall's outcome.
void RemoveVpnServicesAndTray();

}  // namespace installer

#endif  // INSTALLER_SETUP_VPN_SERVICES_VPN_SERVICES_REMOVAL_WIN_H_
