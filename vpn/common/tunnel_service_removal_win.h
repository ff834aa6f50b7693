#ifndef VPN_COMMON_TUNNEL_SERVICE_REMOVAL_WIN_H_
#define VPN_COMMON_TUNNEL_SERVICE_REMOVAL_WIN_H_

// Stopping and deleting the channel's per-connection tunnel service: the
// tunnel program's service does it before each new connection and on
// disconnect, setup on uninstall. One process-wide lock serialises it with
// the tunnel service's installation.

#include <windows.h>

#include <functional>
#include <mutex>

#include "kit/win/service_control_manager.h"
#include "vpn/common/user_session_commands_win.h"

namespace vpn {

// Held across any removal or installation of the tunnel service in this
// process: two COM calls may work on the one service name at once. Every wait
// while it is held is bounded (the stop poll's 2 seconds, the service
// manager's own calls), so no caller waits on it without limit.
class ScopedTunnelServiceLock {
 public:
  ScopedTunnelServiceLock();
  ScopedTunnelServiceLock(const ScopedTunnelServiceLock&) = delete;
  ScopedTunnelServiceLock& operator=(const ScopedTunnelServiceLock&) = delete;
  ~ScopedTunnelServiceLock();

 private:
  std::unique_lock<std::mutex> lock_;
};

// Removes the tunnel service (GetWireguardTunnelServiceName) under the lock
// the caller holds. A service that runs or is starting is asked to stop, the
// request sent again at each of the poll's 20 steps of 100 ms while the
// service cannot accept it yet; once a stop was accepted every user session
// is told "notify-disconnected" (tunnelkeep found as `sender` finds it); the
// service is then deleted, also when it did not stop, so that it never
// starts again.
//
// True when there is no tunnel service, or it is stopped and deleted (or was
// already marked for deletion). False, with the thread's last error telling
// why, when the manager cannot be opened, the service cannot be opened for
// any reason but its absence, a stop request fails for any reason but the
// service's state, the service is not STOPPED when the poll ends
// (ERROR_SERVICE_REQUEST_TIMEOUT, unless a failed status query gave its own
// error), or the deletion fails.
bool RemoveExistingWireguardService(const ScopedTunnelServiceLock& lock,
                                    kit::ServiceControlManager& scm,
                                    WireGuardCommandSender sender);

// Puts `sleep` in place of Sleep between the stop poll's status queries for
// the scope's lifetime (tests only; not thread-safe).
class ScopedStopPollSleepOverride {
 public:
  explicit ScopedStopPollSleepOverride(
      std::function<void(DWORD milliseconds)> sleep);
  ScopedStopPollSleepOverride(const ScopedStopPollSleepOverride&) = delete;
  ScopedStopPollSleepOverride& operator=(const ScopedStopPollSleepOverride&) =
      delete;
  ~ScopedStopPollSleepOverride();

 private:
  std::function<void(DWORD)> previous_;
};

}  // namespace vpn

#endif  // VPN_COMMON_TUNNEL_SERVICE_REMOVAL_WIN_H_
