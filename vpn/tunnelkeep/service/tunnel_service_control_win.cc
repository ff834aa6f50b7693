#include "vpn/tunnelkeep/service/tunnel_service_control_win.h"

#include <string>

#include "kit/logging.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/tunnelkeep/service/firewall_filter.h"

namespace vpn {

bool RequestTunnelShutdown(kit::ServiceControlManager& scm) {
  kit::ServiceHandle manager(&scm, scm.OpenManager(SC_MANAGER_CONNECT));
  if (!manager.is_valid()) {
    VLOG(1) << "::OpenSCManager failed, error: "
            << ErrorCodeText(::GetLastError());
    return false;
  }
  const std::wstring name = GetWireguardTunnelServiceName();
  kit::ServiceHandle service(
      &scm, scm.OpenExisting(manager.get(), name.c_str(), SERVICE_STOP));
  if (!service.is_valid()) {
    VLOG(1) << "::OpenService failed, error: "
            << ErrorCodeText(::GetLastError());
    return false;
  }
  SERVICE_STATUS status = {};
  if (!scm.Control(service.get(), SERVICE_CONTROL_STOP, &status)) {
    VLOG(1) << "::ControlService failed to stop the tunnel, error: "
            << ErrorCodeText(::GetLastError());
    return false;
  }
  return true;
}

void ClearTunnelServiceFailureActions(kit::ServiceControlManager& scm) {
  kit::ServiceHandle manager(&scm, scm.OpenManager(SC_MANAGER_CONNECT));
  if (!manager.is_valid()) return;
  const std::wstring name = GetWireguardTunnelServiceName();
  kit::ServiceHandle service(&scm, scm.OpenExisting(manager.get(), name.c_str(),
                                                    SERVICE_CHANGE_CONFIG));
  if (!service.is_valid()) return;
  SERVICE_FAILURE_ACTIONSW none = {};
  scm.SetFailureActions(service.get(), none);
}

}  // namespace vpn
