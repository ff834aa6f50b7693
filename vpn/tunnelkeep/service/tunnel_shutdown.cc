#include "vpn/tunnelkeep/service/tunnel_shutdown.h"

#include <chrono>
#include <functional>
#include <utility>

#include "kit/logging.h"
#include "vpn/tunnelkeep/service/tunnel_service_control_win.h"

namespace vpn {
namespace {

constexpr UINT kTerminatedExitCode = 1;

// The watchdog is not waited for, so it holds copies of what it needs rather
// than the environment, which may go before it fires.
void TunnelExitWatchdog(WatchdogTimers* timers, std::chrono::seconds limit,
                        const std::function<void(UINT)>& terminate_process) {
  timers->Sleep(limit);
  LOG(ERROR) << "Tunnel service failed to exit within " << limit.count()
             << "s, forcing process termination to drop WFP firewall";
  terminate_process(kTerminatedExitCode);
}

}  // namespace

void TunnelShutdown::ShutdownTunnel() {
  if (!RequestTunnelShutdown(*environment_.service_control_manager)) {
    LOG(ERROR) << "RequestTunnelShutdown failed, terminating process "
                  "immediately";
    environment_.terminate_process(kTerminatedExitCode);
    return;
  }
  if (exit_watchdog_started_.exchange(true)) return;
  kit::OwnedHandle thread = environment_.start_thread(
      [timers = environment_.timers, limit = environment_.exit_limit,
       terminate = environment_.terminate_process] {
        TunnelExitWatchdog(timers, limit, terminate);
      });
  // Without a watchdog nothing would end a tunnel that does not stop, so the
  // process ends now, the tunnel inside it.
  if (!thread.is_valid()) {
    LOG(ERROR) << "Unable to start the tunnel exit watchdog, terminating "
                  "process immediately";
    environment_.terminate_process(kTerminatedExitCode);
  }
}

}  // namespace vpn
