#include "vpn/tunnelkeep/tunnel_role_win.h"

#include "vpn/tunnelkeep/service/tunnel_library_win.h"
#include "vpn/tunnelkeep/service/tunnel_process_environment_seam_win.h"
#include "vpn/tunnelkeep/service/tunnel_process_environment_win.h"
#include "vpn/tunnelkeep/service/tunnel_process_win.h"
#include "vpn/tunnelkeep/tunnelkeep_roles_win.h"

namespace vpn {

int RunTunnelRole(const kit::PathName& config_path,
                  const TunnelkeepBindings& bindings) {
  TunnelProcessEnvironment environment;
  environment.filtering_platform = bindings.filtering_platform;
  environment.ip_helper = bindings.ip_helper;
  environment.service_control_manager = bindings.service_control_manager;
  environment.load_tunnel_library = &LoadTunnelLibrary;
  environment.timers = &GetSystemWatchdogTimers();
  environment.start_thread = &StartPlainThread;
  environment.terminate_process = bindings.terminate_process;
  return RunWireguardTunnelService(config_path, environment);
}

}  // namespace vpn
