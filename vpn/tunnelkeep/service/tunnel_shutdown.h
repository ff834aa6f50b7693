#ifndef VPN_TUNNELKEEP_SERVICE_TUNNEL_SHUTDOWN_H_
#define VPN_TUNNELKEEP_SERVICE_TUNNEL_SHUTDOWN_H_

// Ending a tunnel that cannot be protected: the tunnel service is asked to
// stop, and when it does not, the process ends, and with it the tunnel (the
// library runs inside it) and the firewall's dynamic session.

#include <atomic>

#include "vpn/tunnelkeep/service/tunnel_process_environment_seam_win.h"

namespace vpn {

// One per process. Safe to use from several threads at once.
class TunnelShutdown {
 public:
  explicit TunnelShutdown(const TunnelProcessEnvironment& environment)
      : environment_(environment) {}
  TunnelShutdown(const TunnelShutdown&) = delete;
  TunnelShutdown& operator=(const TunnelShutdown&) = delete;

  // Asks the tunnel service to stop; when that fails, terminates the process
  // at once with 1. On the first call that asks, also starts the exit
  // watchdog: a thread that is not waited for and, unless the process has
  // ended first, terminates it with 1 after the environment's exit limit (at
  // once when that thread cannot be started).
  void ShutdownTunnel();

 private:
  const TunnelProcessEnvironment& environment_;
  std::atomic<bool> exit_watchdog_started_{false};
};

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_TUNNEL_SHUTDOWN_H_
