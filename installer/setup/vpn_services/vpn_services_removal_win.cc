#include "installer/setup/vpn_services/vpn_services_removal_win.h"

#include "installer/setup/vpn_services/status_tray_close_win.h"
#include "installer/setup/vpn_services/vpn_helper_service_win.h"
#include "installer/setup/vpn_services/wireguard_service_win.h"
#include "kit/logging.h"
#include "vpn/common/vpn_service_identity.h"

namespace installer {

void RemoveVpnServicesAndTray() {
  UninstallVpnHelperService();
  if (!UninstallWireguardService() || !CloseStatusTray()) {
    LOG(WARNING) << "Failed to delete " << vpn::GetWireguardServiceName();
  }
}

}  // namespace installer
