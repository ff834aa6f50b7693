#ifndef VPN_TUNNELKEEP_SERVICE_TUNNEL_ADAPTER_WATCHER_H_
#define VPN_TUNNELKEEP_SERVICE_TUNNEL_ADAPTER_WATCHER_H_

// Tells once when the tunnel adapter exists, so that the kill switch can let
// it through: the tunnel library creates the adapter some time after it is
// started.

#include <memory>
#include <string>

#include "kit/once_callback.h"
#include "kit/win/srw_lock.h"
#include "vpn/common/ip_helper_win.h"

namespace vpn {

class TunnelAdapterWatcher {
 public:
  // Runs on the IP helper's notification thread with the watcher's lock
  // held; it may take the firewall's lock (always in that order).
  using AdapterPresentCallback = kit::OnceCallback<void(const NET_LUID&)>;

  // Watches every interface change until the adapter named `alias` has a
  // LUID, then runs `callback` with it, once; an adapter already present
  // runs it at once. Null when the notification cannot be registered.
  // `ip_helper` must outlive the watcher.
  static std::unique_ptr<TunnelAdapterWatcher> Create(
      IpHelper& ip_helper, std::wstring alias, AdapterPresentCallback callback);

  TunnelAdapterWatcher(const TunnelAdapterWatcher&) = delete;
  TunnelAdapterWatcher& operator=(const TunnelAdapterWatcher&) = delete;
  // Cancels the notification first, which waits for a callback in progress,
  // so no callback runs once this returns.
  ~TunnelAdapterWatcher();

 private:
  TunnelAdapterWatcher(IpHelper& ip_helper, std::wstring alias,
                       AdapterPresentCallback callback);

  static void CALLBACK OnInterfaceChange(void* context,
                                         MIB_IPINTERFACE_ROW* row,
                                         MIB_NOTIFICATION_TYPE type);
  void CheckAdapter();

  IpHelper& ip_helper_;
  const std::wstring alias_;
  kit::SrwLock lock_;
  // Empty once it has run.
  AdapterPresentCallback callback_;
  HANDLE notification_ = nullptr;
};

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_TUNNEL_ADAPTER_WATCHER_H_
