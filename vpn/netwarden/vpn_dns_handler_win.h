#ifndef VPN_NETWARDEN_VPN_DNS_HANDLER_WIN_H_
#define VPN_NETWARDEN_VPN_DNS_HANDLER_WIN_H_

// netwarden's DNS handler: it follows the product's IKEv2 entry and keeps the
// DNS filters in step with it (on while the entry is connected, off when it
// is not), and ends the program a while after the entry went down unless it
// comes back. It learns of changes from RAS notifications and from a poll.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <chrono>
#include <string>

#include "kit/task/tick_clock.h"
#include "kit/task/timer.h"
#include "kit/task/weak_ref.h"
#include "vpn/common/filtering_platform_win.h"
#include "vpn/common/ip_helper_win.h"
#include "vpn/common/ras_connection_observer_win.h"
#include "vpn/common/ras_utils_win.h"
#include "vpn/netwarden/dns_handler.h"

namespace vpn {

struct VpnDnsHandlerPeriods {
  // Between two looks at the entry.
  kit::TimeDelta poll = std::chrono::seconds(3);
  // From the entry going down to the program's end.
  kit::TimeDelta exit = std::chrono::seconds(10);
};

// Runs on the run loop's thread only (the service thread, which must not
// block: CheckConnection and DisconnectEntry do not). The filters live in a
// dynamic session of `platform`, so the process's end drops them too. While
// they are set, the DWORD "filters" = 1 lies under HKLM
// GetVpnHelperServiceStoragePath in the 64-bit view (the key is made when
// missing). Every log line is at verbose level 1.
class VpnDnsHandler : public DnsHandler, public RasConnectionObserver {
 public:
  // `owner`, `platform` and `ip_helper` outlive the handler.
  VpnDnsHandler(ExitSignal& owner, FilteringPlatform& platform,
                IpHelper& ip_helper, VpnDnsHandlerPeriods periods = {});
  VpnDnsHandler(const VpnDnsHandler&) = delete;
  VpnDnsHandler& operator=(const VpnDnsHandler&) = delete;
  ~VpnDnsHandler() override;

  // DnsHandler: subscribes, watches, starts the poll and takes the first
  // look at once.
  void StartVPNConnectionChangeMonitoring() override;

  // One step: DISCONNECTED removes the filters, clears the flag and starts
  // the exit timer (a failed removal ends the program at once); CONNECTED
  // sets them once and the flag (a failure hangs the entry up and starts
  // the exit timer); CONNECTING waits for the next tick or event.
  void UpdateFiltersState();
  // CheckConnection of the channel's entry.
  CheckConnectionResult GetVpnEntryStatus();
  // Opens the session and adds the filters for the adapter named
  // `entry_name`, then tells every user's session "notify-connected"; a
  // failure closes the session again. True at once when it is open.
  bool SetFilters(const std::wstring& entry_name);
  // Closes the session, which drops the filters; false, with the session
  // kept, when the close fails.
  bool RemoveFilters(const std::wstring& entry_name);
  void DisconnectVpnEntry();
  // Starts the exit timer unless it runs.
  void ScheduleExit();
  // Stays while the entry is CONNECTED; otherwise stops the monitoring (the
  // watch first, then the event), the poll, and asks the owner to end.
  void Exit();

  // kit::HandleWatcher::Delegate, through the observer.
  void OnObjectSignaled(HANDLE object) override;

  void SetFiltersInstalledFlag();
  void ClearFiltersInstalledFlag();

  // Whether the filters' session is open.
  bool filters_active() const { return engine_ != nullptr; }

 protected:
  // RasConnectionObserver: SubscribeRasNotification, whose failure is
  // logged; the poll still follows the entry.
  bool SubscribeForRasNotifications(HANDLE event) override;

 private:
  // RasConnectionObserver: a RAS event stops the exit timer, the poll
  // does not.
  void OnRasConnectionStateChanged() override;

  ExitSignal& owner_;
  FilteringPlatform& platform_;
  IpHelper& ip_helper_;
  const VpnDnsHandlerPeriods periods_;
  // The dynamic session while the filters are active, else null.
  HANDLE engine_ = nullptr;
  kit::RepeatingTimer poll_timer_;
  kit::OneShotTimer exit_timer_;
  kit::WeakRefFactory<VpnDnsHandler> weak_factory_{this};
};

}  // namespace vpn

#endif  // VPN_NETWARDEN_VPN_DNS_HANDLER_WIN_H_
