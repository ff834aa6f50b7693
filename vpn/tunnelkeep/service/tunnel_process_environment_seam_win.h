#ifndef VPN_TUNNELKEEP_SERVICE_TUNNEL_PROCESS_ENVIRONMENT_SEAM_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_TUNNEL_PROCESS_ENVIRONMENT_SEAM_WIN_H_

// What the tunnel process reaches of the system, as seams: tests and the
// test composition give fakes, virtual time and a termination that returns.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <chrono>
#include <functional>

#include "kit/task/waitable_event_win.h"
#include "kit/win/owned_handle.h"
#include "kit/win/service_control_manager.h"
#include "vpn/common/filtering_platform_win.h"
#include "vpn/common/ip_helper_win.h"
#include "vpn/tunnelkeep/service/tunnel_library_seam_win.h"

namespace vpn {

// The waits of the tunnel's two watchdogs.
class WatchdogTimers {
 public:
  virtual ~WatchdogTimers() = default;
  // kit::WaitableEvent::TimedWait: whether `event` was signalled within
  // `limit`.
  virtual bool WaitForSignal(kit::WaitableEvent& event,
                             std::chrono::seconds limit) = 0;
  // ::Sleep.
  virtual void Sleep(std::chrono::seconds duration) = 0;
};

// Every pointer must outlive the process's run, and the timers and the
// termination also the exit watchdog, which the run does not wait for.
struct TunnelProcessEnvironment {
  FilteringPlatform* filtering_platform = nullptr;
  IpHelper* ip_helper = nullptr;
  kit::ServiceControlManager* service_control_manager = nullptr;
  TunnelLibraryLoader load_tunnel_library;
  WatchdogTimers* timers = nullptr;
  // Runs `body` on a new plain thread (never a task loop's); an invalid
  // handle when the thread cannot be made.
  std::function<kit::OwnedHandle(std::function<void()> body)> start_thread;
  // Ends the process at once with `exit_code` (the system's never returns).
  std::function<void(UINT exit_code)> terminate_process;
  // How long the tunnel adapter may take to appear behind the firewall.
  std::chrono::seconds settle_limit{30};
  // How long the tunnel service may take to stop once asked.
  std::chrono::seconds exit_limit{15};
};

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_TUNNEL_PROCESS_ENVIRONMENT_SEAM_WIN_H_
