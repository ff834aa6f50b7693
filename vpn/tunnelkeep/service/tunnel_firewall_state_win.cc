#include "vpn/tunnelkeep/service/tunnel_firewall_state_win.h"

#include <windows.h>

#include "kit/logging.h"
#include "vpn/common/user_session_commands_win.h"

namespace vpn {

void OnTunnelAdapterPresent(TunnelFirewallState& state,
                            TunnelShutdown& shutdown, const NET_LUID& luid) {
  if (!state.firewall->PermitTunnelInterface(luid)) {
    VLOG(1) << "Failed to complete the WireGuard firewall, stopping tunnel";
    shutdown.ShutdownTunnel();
  }
  state.settled.Signal();
}

// static
std::unique_ptr<SettleWatchdog> SettleWatchdog::Start(
    TunnelFirewallState& state, TunnelShutdown& shutdown,
    const TunnelProcessEnvironment& environment) {
  std::unique_ptr<SettleWatchdog> watchdog(
      new SettleWatchdog(state, shutdown, environment));
  SettleWatchdog* const self = watchdog.get();
  watchdog->thread_ =
      environment.start_thread([self] { self->WaitUntilSettled(); });
  if (!watchdog->thread_.is_valid()) return nullptr;
  watchdog->joinable_ = true;
  return watchdog;
}

SettleWatchdog::~SettleWatchdog() { Stop(); }

void SettleWatchdog::Stop() {
  if (!joinable_) return;
  joinable_ = false;
  state_.settled.Signal();
  ::WaitForSingleObject(thread_.get(), INFINITE);
}

void SettleWatchdog::WaitUntilSettled() {
  if (environment_.timers->WaitForSignal(state_.settled,
                                         environment_.settle_limit)) {
    return;
  }
  LOG(ERROR) << "WireGuard firewall was not installed within "
             << environment_.settle_limit.count() << "s, disconnecting";
  RunWireGuardCommandForUsers("notify-disconnected",
                              WireGuardCommandSender::kTunnelkeep);
  // From now on only this program, loopback, DHCP and local networks pass.
  state_.firewall->RemoveConnectingDnsFilters();
  shutdown_.ShutdownTunnel();
}

}  // namespace vpn
