// The tunnelkeep program: one role per process, chosen by its switches.

#include <windows.h>

#include "vpn/tunnelkeep/notifications/toast_api.h"
#include "vpn/tunnelkeep/tunnelkeep_process_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  vpn::TunnelkeepBindings bindings;
  bindings.toasts = &vpn::GetSystemToastApi();
  return vpn::RunTunnelkeepProcess(vpn::TunnelkeepRoles(), bindings);
}
