#ifndef VPN_TUNNELKEEP_TUNNELKEEP_ROLES_WIN_H_
#define VPN_TUNNELKEEP_TUNNELKEEP_ROLES_WIN_H_

// The roles tunnelkeep plays, as the program plugs them in, and the system
// facilities they reach through seams.

#include <windows.h>

#include <functional>

#include "kit/path_name.h"
#include "vpn/tunnelkeep/notifications/toast_api_win.h"

namespace kit {
class ServiceControlManager;
}  // namespace kit

namespace vpn {

class FilteringPlatform;
class IpHelper;
class WireguardManagerClient;

// The program gives the system's; the test composition
// (vpn/tunnelkeep/testing/) gives fakes where Wine lacks the facility.
struct TunnelkeepBindings {
  // The toasts of "notify-connected" and "notify-disconnected".
  ToastApi* toasts = nullptr;
  // The tunnel process's kill switch, its adapter watch, its own service,
  // and its end when the tunnel cannot be stopped.
  FilteringPlatform* filtering_platform = nullptr;
  IpHelper* ip_helper = nullptr;
  kit::ServiceControlManager* service_control_manager = nullptr;
  std::function<void(UINT exit_code)> terminate_process;
  // The status tray's Connect and Disconnect under WireGuard.
  WireguardManagerClient* wireguard_manager_client = nullptr;
};

// A role left empty logs an ERROR and ends the process with
// kRoleNotBuiltExitCode.
struct TunnelkeepRoles {
  // "connect": the tunnel process, given the configuration file's path;
  // 0 or 1.
  std::function<int(const kit::PathName& config_path,
                    const TunnelkeepBindings& bindings)>
      run_tunnel;
  // "interactive": the status tray; its exit code.
  std::function<int(const TunnelkeepBindings& bindings)> run_status_tray;
  // No role switch: the Windows service that serves the VPN manager; a
  // Windows error code.
  std::function<int(const TunnelkeepBindings& bindings)> run_service;
};

inline constexpr int kRoleNotBuiltExitCode = ERROR_CALL_NOT_IMPLEMENTED;

// Logs at ERROR that this program cannot play `role` and returns
// kRoleNotBuiltExitCode.
int RoleNotBuilt(const char* role);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_TUNNELKEEP_ROLES_WIN_H_
