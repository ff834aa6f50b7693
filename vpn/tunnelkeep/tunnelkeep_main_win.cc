// The tunnelkeep program: one role per process, chosen by its switches.

#include <windows.h>

#include "vpn/tunnelkeep/notifications/toast_api.h"
#include "vpn/tunnelkeep/service/wireguard_service_runner_win.h"
#include "vpn/tunnelkeep/tunnelkeep_process_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  vpn::TunnelkeepBindings bindings;
  bindings.toasts = &vpn::GetSystemToastApi();
  vpn::TunnelkeepRoles roles;
  roles.run_service = [](const vpn::TunnelkeepBindings&) {
    return vpn::RunWireguardService();
  };
  return vpn::RunTunnelkeepProcess(roles, bindings);
}
