#include "vpn/tunnelkeep/service/tunnel_process_win.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/win/windows_paths.h"
#include "vpn/common/user_session_commands_win.h"
#include "vpn/common/vpn_service_storage_win.h"
#include "vpn/common/wireguard_config.h"
#include "vpn/tunnelkeep/service/config_file_win.h"
#include "vpn/tunnelkeep/service/firewall_filter.h"
#include "vpn/tunnelkeep/service/tunnel_adapter_name.h"
#include "vpn/tunnelkeep/service/tunnel_adapter_watcher.h"
#include "vpn/tunnelkeep/service/tunnel_config_copy_win.h"
#include "vpn/tunnelkeep/service/tunnel_firewall_state_win.h"
#include "vpn/tunnelkeep/service/tunnel_service_control_win.h"
#include "vpn/tunnelkeep/service/tunnel_shutdown.h"
#include "vpn/tunnelkeep/service/wireguard_firewall.h"

namespace vpn {
namespace {

constexpr int kSuccessExitCode = 0;
constexpr int kFailureExitCode = 1;

void NotifyUsers(const char* command) {
  RunWireGuardCommandForUsers(command, WireGuardCommandSender::kTunnelkeep);
}

// A split tunnel whose protection could not be set up: the sessions learn
// that it is down, and the service manager must not start it again.
int RefuseUnprotected(const char* reason,
                      const TunnelProcessEnvironment& environment) {
  VLOG(1) << reason;
  NotifyUsers("notify-disconnected");
  ClearTunnelServiceFailureActions(*environment.service_control_manager);
  return kFailureExitCode;
}

// Whether the configuration routes everything through the tunnel; one that
// cannot be read counts as split, so that it gets the firewall.
bool RoutesEverythingThroughTunnel(const kit::PathName& config_path) {
  const std::optional<std::string> text = ReadConfigFile(config_path);
  if (!text) {
    VLOG(1) << "Failed to read config file: " << config_path.value();
    return false;
  }
  return ConfigHasDefaultRoute(*text);
}

int RunSplitTunnel(TunnelLibrary& library, const kit::PathName& config_path,
                   const TunnelProcessEnvironment& environment) {
  std::unique_ptr<WireguardFirewall> firewall = InstallWireguardFirewall(
      *environment.filtering_platform, *environment.ip_helper);
  if (!firewall) {
    return RefuseUnprotected(
        "Unable to install the firewall, refusing to connect unprotected",
        environment);
  }
  TunnelShutdown shutdown(environment);
  TunnelFirewallState state(std::move(firewall));
  std::unique_ptr<TunnelAdapterWatcher> watcher = TunnelAdapterWatcher::Create(
      *environment.ip_helper, GetTunnelAdapterName(config_path),
      [&state, &shutdown](const NET_LUID& luid) {
        OnTunnelAdapterPresent(state, shutdown, luid);
      });
  if (!watcher) {
    return RefuseUnprotected(
        "Unable to watch for the tunnel adapter, refusing to connect without "
        "a firewall",
        environment);
  }
  std::unique_ptr<SettleWatchdog> watchdog =
      SettleWatchdog::Start(state, shutdown, environment);
  if (!watchdog) {
    return RefuseUnprotected(
        "Unable to start the firewall watchdog, refusing to connect without "
        "a way to detect an unprotected tunnel",
        environment);
  }
  NotifyUsers("notify-connected");
  const int exit_code = CallWireGuardTunnelService(
      library, config_path, [&watchdog] { watchdog->Stop(); });
  // The watchdog and the watcher point to the state, so they go first: no
  // adapter callback runs once the watcher is gone, and the firewall's
  // filters go with the state.
  watchdog.reset();
  watcher.reset();
  return exit_code;
}

}  // namespace

int CallWireGuardTunnelService(TunnelLibrary& library,
                               const kit::PathName& config_path,
                               kit::OnceCallback<void()> after_stop) {
  const bool ended_well = library.RunTunnelService(config_path.value().c_str());
  // The export reports only a boolean; the thread's last error may say more.
  DWORD error = ::GetLastError();
  VLOG(1) << "Tunnel stopped, result: " << (ended_well ? "true" : "false");
  std::move(after_stop).Run();
  if (ended_well) {
    ResetTunnelLaunchesCounter();
    return kSuccessExitCode;
  }
  if (error == ERROR_SUCCESS) error = ERROR_SERVICE_SPECIFIC_ERROR;
  VLOG(1) << "Failed to activate tunnel service (" << ErrorCodeText(error)
          << "): " << kit::SystemErrorCodeToString(error);
  NotifyUsers("notify-disconnected");
  return kFailureExitCode;
}

int RunWireguardTunnelService(const kit::PathName& config_path,
                              const TunnelProcessEnvironment& environment) {
  if (config_path.empty()) {
    VLOG(1) << "Wrong path to config file: " << config_path.value();
    return kFailureExitCode;
  }
  // Declared first, so that it goes last: the library is unloaded before the
  // copy it read is deleted.
  const std::unique_ptr<TunnelConfigCopy> config =
      TunnelConfigCopy::Make(config_path);
  if (!config) return kFailureExitCode;

  kit::PathName program_dir;
  if (!kit::GetPathLookup().Get(kit::PATH_PROGRAM_DIR, &program_dir))
    return kFailureExitCode;
  DWORD load_error = 0;
  const std::unique_ptr<TunnelLibrary> library =
      environment.load_tunnel_library(program_dir, &load_error);
  if (!library) {
    VLOG(1) << "RunWireguardTunnelService"
            << ": WireGuardTunnelService not found error: "
            << kit::SystemErrorCodeToString(load_error);
    return kFailureExitCode;
  }

  if (RoutesEverythingThroughTunnel(config->path())) {
    NotifyUsers("notify-connected");
    return CallWireGuardTunnelService(*library, config->path(), [] {});
  }
  return RunSplitTunnel(*library, config->path(), environment);
}

}  // namespace vpn
