#ifndef VPN_TUNNELKEEP_STATUS_TRAY_WIREGUARD_SERVICE_OBSERVER_WIN_H_
#define VPN_TUNNELKEEP_STATUS_TRAY_WIREGUARD_SERVICE_OBSERVER_WIN_H_

// A base class told when the one VPN service it watches stops: the tray
// follows the tunnel service while connected and the tunnelkeep service
// otherwise.

#include <windows.h>

#include <memory>
#include <string>

#include "kit/task/weak_ref.h"
#include "kit/win/service_control_manager.h"
#include "vpn/common/orvane_windows_service_watcher_win.h"

namespace vpn {

// Used on one sequence; the stop arrives there.
class WireguardServiceObserver {
 public:
  explicit WireguardServiceObserver(
      std::shared_ptr<kit::ServiceControlManager> scm);
  WireguardServiceObserver(const WireguardServiceObserver&) = delete;
  WireguardServiceObserver& operator=(const WireguardServiceObserver&) = delete;
  virtual ~WireguardServiceObserver();

  // Watches `service_name` for its stop. The service already watched is only
  // armed again; another replaces the watch. A failure is logged and leaves
  // no watch subscribed.
  void Subscribe(const std::wstring& service_name);
  void Unsubscribe();
  bool IsSubscribed() const;
  // The service watched, or empty.
  std::wstring WatchedServiceName() const;

  virtual void OnServiceStopped(DWORD notify_mask) = 0;

 private:
  const std::shared_ptr<kit::ServiceControlManager> scm_;
  std::unique_ptr<OrvaneWindowsServiceWatcher> watcher_;
  kit::WeakRefFactory<WireguardServiceObserver> weak_factory_{this};
};

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_STATUS_TRAY_WIREGUARD_SERVICE_OBSERVER_WIN_H_
