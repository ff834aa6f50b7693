#ifndef VPN_TUNNELKEEP_SERVICE_TUNNEL_FIREWALL_STATE_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_TUNNEL_FIREWALL_STATE_WIN_H_

// The kill switch of a split tunnel while the tunnel runs: the firewall, the
// adapter callback that completes it, and the settle watchdog that ends the
// tunnel when the adapter does not appear in time. The settled event is the
// only link between the callback and the watchdog.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <memory>

#include "kit/task/waitable_event_win.h"
#include "kit/win/owned_handle.h"
#include "vpn/common/ip_helper_win.h"
#include "vpn/tunnelkeep/service/tunnel_process_environment_seam_win.h"
#include "vpn/tunnelkeep/service/tunnel_shutdown.h"
#include "vpn/tunnelkeep/service/wireguard_firewall.h"

namespace vpn {

// Outlives the adapter watcher and the settle watchdog that point to it.
struct TunnelFirewallState {
  explicit TunnelFirewallState(std::unique_ptr<WireguardFirewall> firewall)
      : firewall(std::move(firewall)) {}

  const std::unique_ptr<WireguardFirewall> firewall;
  // Manual reset: once the adapter was handled (or the watchdog is stopped)
  // it stays signalled.
  kit::WaitableEvent settled;
};

// The adapter watcher's callback, on the IP helper's thread under the
// watcher's lock: lets the adapter through the firewall, or shuts the tunnel
// down when that fails; settles either way.
void OnTunnelAdapterPresent(TunnelFirewallState& state,
                            TunnelShutdown& shutdown, const NET_LUID& luid);

// A thread that waits for the settled event for the environment's settle
// limit and, when it does not come, ends the connecting DNS permit and shuts
// the tunnel down.
class SettleWatchdog {
 public:
  // Null when the thread cannot be started. Everything given must outlive
  // the watchdog.
  static std::unique_ptr<SettleWatchdog> Start(
      TunnelFirewallState& state, TunnelShutdown& shutdown,
      const TunnelProcessEnvironment& environment);

  SettleWatchdog(const SettleWatchdog&) = delete;
  SettleWatchdog& operator=(const SettleWatchdog&) = delete;
  // Stops the thread first.
  ~SettleWatchdog();

  // Signals the settled event and joins the thread; only the first call
  // does anything. Only from the thread that started the watchdog.
  void Stop();

 private:
  SettleWatchdog(TunnelFirewallState& state, TunnelShutdown& shutdown,
                 const TunnelProcessEnvironment& environment)
      : state_(state), shutdown_(shutdown), environment_(environment) {}

  // The thread's body.
  void WaitUntilSettled();

  TunnelFirewallState& state_;
  TunnelShutdown& shutdown_;
  const TunnelProcessEnvironment& environment_;
  kit::OwnedHandle thread_;
  bool joinable_ = false;
};

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_TUNNEL_FIREWALL_STATE_WIN_H_
