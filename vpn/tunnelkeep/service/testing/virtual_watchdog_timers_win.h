#ifndef VPN_TUNNELKEEP_SERVICE_TESTING_VIRTUAL_WATCHDOG_TIMERS_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_TESTING_VIRTUAL_WATCHDOG_TIMERS_WIN_H_

// Test support: the tunnel's watchdog waits in virtual time, recorded, with
// the termination of the process that a watchdog ends in.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "kit/task/waitable_event_win.h"
#include "vpn/tunnelkeep/service/tunnel_process_environment_seam_win.h"

namespace vpn::test_support {

// A settle wait either lets its whole limit pass at once, or waits for the
// event however long it takes (the tunnel adapter comes in time). Sleeps
// pass at once. Safe to use from several threads.
class VirtualWatchdogTimers : public WatchdogTimers {
 public:
  void set_settle_limit_passes(bool passes) { settle_limit_passes_ = passes; }

  // "wait 30s" and "sleep 15s" for each wait and sleep, and "terminate 1"
  // for each termination, in order.
  std::vector<std::string> records() const;

  // The environment's termination: recorded, and it returns.
  void Terminate(UINT exit_code);
  // Returns once a termination was recorded.
  void WaitForTermination() { terminated_.Wait(); }

  // WatchdogTimers:
  bool WaitForSignal(kit::WaitableEvent& event,
                     std::chrono::seconds limit) override;
  void Sleep(std::chrono::seconds duration) override;

 private:
  void Record(std::string line);

  bool settle_limit_passes_ = false;
  kit::WaitableEvent terminated_;
  mutable std::mutex mutex_;
  std::vector<std::string> records_;
};

}  // namespace vpn::test_support

#endif  // VPN_TUNNELKEEP_SERVICE_TESTING_VIRTUAL_WATCHDOG_TIMERS_WIN_H_
