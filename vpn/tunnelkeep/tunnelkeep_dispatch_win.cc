#include "vpn/tunnelkeep/tunnelkeep_dispatch_win.h"

#include <optional>
#include <string>

#include "install_modes/install_details_win.h"
#include "kit/com/com_init_scope_win.h"
#include "kit/crash/crash_reporting_win.h"
#include "kit/logging.h"
#include "kit/win/process_hardening.h"
#include "vpn/common/vpn_crash_reporter_client_win.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/tunnelkeep/user_level_command_win.h"

namespace vpn {
namespace {

VpnCrashClientNames TunnelkeepCrashNames() {
  return {.product_name = &GetWireguardServiceName,
          .process_type = "tunnel-keep",
          .profile_dir = &GetVpnServiceProfileDir};
}

}  // namespace

int DispatchTunnelkeep(const kit::CommandLineArgs& command_line,
                       const TunnelkeepRoles& roles,
                       const TunnelkeepBindings& bindings) {
  // Only a process started with a type reports its crashes; the system
  // starts tunnelkeep with none but its handler's.
  const std::string type = command_line.GetSwitchValueASCII("type");
  if (!type.empty())
    SetUpCrashReporting(type, TunnelkeepCrashNames(),
                        &kit::StartCrashReporting);
  if (type == kit::kCrashHandlerProcessType)
    return RunVpnCrashHandler(command_line);

  kit::HardenProcess();
  install_modes::BuildPrimaryInstallInfo();
  const kit::ComInitScope com(kit::ComInitScope::Apartment::kMultiThreaded);
  if (!com.Succeeded()) {
    LOG(ERROR) << "Failed to initialize COM: "
               << kit::SystemErrorCodeToString(
                      static_cast<unsigned long>(com.result()));
    return -1;
  }

  if (command_line.HasSwitch("connect")) {
    const kit::PathName config_path(command_line.GetSwitchValue("connect"));
    return roles.run_tunnel ? roles.run_tunnel(config_path, bindings)
                            : RoleNotBuilt("the tunnel");
  }
  if (const std::optional<int> exit_code =
          ProcessUserLevelCommand(command_line, roles, bindings)) {
    return *exit_code;
  }
  return roles.run_service ? roles.run_service(bindings)
                           : RoleNotBuilt("as the service");
}

}  // namespace vpn
