// The tunnelkeep program: one role per process, chosen by its switches.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <memory>

#include "kit/win/service_control_manager.h"
#include "vpn/common/filtering_platform_win.h"
#include "vpn/common/ip_helper_win.h"
#include "vpn/tunnelkeep/notifications/toast_api_win.h"
#include "vpn/tunnelkeep/service/tunnel_process_environment_win.h"
#include "vpn/tunnelkeep/service/wireguard_service_runner_win.h"
#include "vpn/tunnelkeep/status_tray/wireguard_manager_client_binding_win.h"
#include "vpn/tunnelkeep/status_tray_role_win.h"
#include "vpn/tunnelkeep/tunnel_role_win.h"
#include "vpn/tunnelkeep/tunnelkeep_process_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  const std::unique_ptr<vpn::FilteringPlatform> filtering_platform =
      vpn::CreateSystemFilteringPlatform();
  const std::unique_ptr<vpn::IpHelper> ip_helper = vpn::CreateSystemIpHelper();
  const std::unique_ptr<kit::ServiceControlManager> service_control_manager =
      kit::CreateSystemServiceControlManager();
  vpn::TunnelkeepBindings bindings;
  bindings.toasts = &vpn::GetSystemToastApi();
  bindings.filtering_platform = filtering_platform.get();
  bindings.ip_helper = ip_helper.get();
  bindings.service_control_manager = service_control_manager.get();
  bindings.terminate_process = &vpn::TerminateCurrentProcess;
  bindings.wireguard_manager_client = &vpn::GetSystemWireguardManagerClient();

  vpn::TunnelkeepRoles roles;
  roles.run_service = [](const vpn::TunnelkeepBindings& bindings) {
    return vpn::RunWireguardService(*bindings.service_control_manager);
  };
  roles.run_tunnel = &vpn::RunTunnelRole;
  roles.run_status_tray = &vpn::RunStatusTrayRole;
  return vpn::RunTunnelkeepProcess(roles, bindings);
}
