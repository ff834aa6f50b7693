#ifndef VPN_TUNNELKEEP_STATUS_TRAY_STATUS_TRAY_RUNNER_WIN_H_
#define VPN_TUNNELKEEP_STATUS_TRAY_STATUS_TRAY_RUNNER_WIN_H_

// The status tray's logic: which state the icon shows, what the menu offers,
// what its commands do, and what the tray watches to stay current.

#include <windows.h>

#include <memory>
#include <optional>

#include "kit/once_callback.h"
#include "kit/task/registry_key_watcher_win.h"
#include "kit/task/task_runner.h"
#include "kit/task/weak_ref.h"
#include "kit/win/registry_key.h"
#include "kit/win/service_control_manager.h"
#include "vpn/common/ras_connection_observer_win.h"
#include "vpn/common/vpn_service_storage_win.h"
#include "vpn/tunnelkeep/status_tray/icon_resource_win.h"
#include "vpn/tunnelkeep/status_tray/status_tray_window_win.h"
#include "vpn/tunnelkeep/status_tray/tray_menu_model.h"
#include "vpn/tunnelkeep/status_tray/tray_state_presentation.h"
#include "vpn/tunnelkeep/status_tray/wireguard_manager_client.h"
#include "vpn/tunnelkeep/status_tray/wireguard_service_observer_win.h"

namespace vpn {

// Lives on the tray's main thread, whose pump serves the window and the
// posted tasks; every callback into it is bound weakly. The VPN counts as
// connected when, under the protocol the user's storage names, the tunnel
// service runs or starts (WireGuard) or the IKEv2 entry is connected. The
// tray only observes: it is told of a stop of the service it watches, of any
// RAS connection's change and of any change under the user's VPN storage key,
// and never polls.
class StatusTrayRunner : public TrayMenuModel::Delegate,
                         public WireguardServiceObserver,
                         public RasConnectionObserver {
 public:
  struct Dependencies {
    std::shared_ptr<kit::ServiceControlManager> service_control_manager;
    // Must outlive the runner.
    WireguardManagerClient* manager_client = nullptr;
    // Where the IKEv2 dial and hang-up run: they block for the whole dial,
    // which the tray's thread must not.
    std::shared_ptr<kit::TaskRunner> ras_task_runner;
    // The "force-dark-mode" switch.
    bool force_dark_mode = false;
  };

  explicit StatusTrayRunner(Dependencies dependencies);
  StatusTrayRunner(const StatusTrayRunner&) = delete;
  StatusTrayRunner& operator=(const StatusTrayRunner&) = delete;
  ~StatusTrayRunner() override;

  // The tray process's body: returns 0 at once when the user hid the icon,
  // when a tray already runs in the session, or when WireGuard is chosen but
  // no connection was ever configured; otherwise runs the tray's thread
  // until the icon is removed or the tray is closed, then returns 0.
  int RunMessageLoop();

  // The part of RunMessageLoop after its checks, on the current sequence:
  // shows the icon and starts the watches; `quit` ends the loop that runs
  // the tray. Stop ends the watches and removes the icon; it must run before
  // the sequence goes away.
  void Start(kit::OnceClosure quit);
  void Stop();

  // TrayMenuModel::Delegate:
  void ExecuteCommand(int command_id, int event_flags) override;
  void OnMenuWillShow(TrayMenuModel* model) override;

  // WireguardServiceObserver:
  void OnServiceStopped(DWORD notify_mask) override;
  // RasConnectionObserver:
  void OnRasConnectionStateChanged() override;

  // What the icon shows; none before Start.
  std::optional<ConnectionState> shown_state() const { return shown_state_; }
  // Null once the icon has been removed or the tray closed.
  StatusTrayWindow* tray_window() const { return tray_window_.get(); }
  bool IsWatchingStorage() const { return storage_watcher_.IsWatching(); }

 private:
  bool IsVpnConnected() const;
  void SetupStatusIcon();
  void UpdateConnectionState();
  void SetIconState(ConnectionState state);
  // The state's icon for the user's task bar.
  OwnedIcon LoadStateIcon(const TrayStatePresentation& shown) const;
  void ConnectVpn();
  void DisconnectVpn();
  void OnConnected(bool success);
  void OnDisconnected(bool success);
  void OpenUrlInBrowser(const char* url);
  void SubscribeForServiceNotifications();
  void SubscribeForStorageUpdates();
  void WatchStorage();
  void OnStorageUpdated();
  // Removes the icon and ends the tray's loop.
  void CloseTray();

  const Dependencies dependencies_;
  std::optional<ConnectionState> shown_state_;
  kit::RegistryKey storage_key_;
  kit::RegistryKeyWatcher storage_watcher_;
  std::unique_ptr<StatusTrayWindow> tray_window_;
  kit::OnceClosure quit_;
  kit::WeakRefFactory<StatusTrayRunner> weak_factory_{this};
};

// The IKEv2 entry of the running channel, through RAS.
bool IsRasEntryConnected();
// Blocks for the whole dial.
bool ConnectRasEntry();
bool DisconnectRasEntry();

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_STATUS_TRAY_STATUS_TRAY_RUNNER_WIN_H_
