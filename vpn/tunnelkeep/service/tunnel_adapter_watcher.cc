#include "vpn/tunnelkeep/service/tunnel_adapter_watcher.h"

#include <mutex>
#include <utility>

#include "kit/logging.h"
#include "vpn/tunnelkeep/service/firewall_filter.h"

namespace vpn {

std::unique_ptr<TunnelAdapterWatcher> TunnelAdapterWatcher::Create(
    IpHelper& ip_helper, std::wstring alias, AdapterPresentCallback callback) {
  std::unique_ptr<TunnelAdapterWatcher> watcher(new TunnelAdapterWatcher(
      ip_helper, std::move(alias), std::move(callback)));
  // The initial notification may come before the call returns, on another
  // thread; the watcher is complete by then, and the handle is not needed
  // until the watcher goes.
  HANDLE notification = nullptr;
  const DWORD error = ip_helper.NotifyInterfaceChange(
      AF_UNSPEC, &TunnelAdapterWatcher::OnInterfaceChange, watcher.get(), TRUE,
      &notification);
  if (error != NO_ERROR) {
    VLOG(1) << "NotifyIpInterfaceChange failed, error: "
            << ErrorCodeText(error);
    return nullptr;
  }
  watcher->notification_ = notification;
  return watcher;
}

TunnelAdapterWatcher::TunnelAdapterWatcher(IpHelper& ip_helper,
                                           std::wstring alias,
                                           AdapterPresentCallback callback)
    : ip_helper_(ip_helper),
      alias_(std::move(alias)),
      callback_(std::move(callback)) {}

TunnelAdapterWatcher::~TunnelAdapterWatcher() {
  ip_helper_.CancelChangeNotify(notification_);
  // Only now can no notification reach the callback.
  callback_.Reset();
}

void CALLBACK TunnelAdapterWatcher::OnInterfaceChange(
    void* context, MIB_IPINTERFACE_ROW* row, MIB_NOTIFICATION_TYPE type) {
  // An adapter going away never makes the tunnel's appear.
  if (type == MibDeleteInstance) return;
  static_cast<TunnelAdapterWatcher*>(context)->CheckAdapter();
}

void TunnelAdapterWatcher::CheckAdapter() {
  std::lock_guard<kit::SrwLock> hold(lock_);
  if (!callback_) return;
  NET_LUID luid = {};
  const DWORD error = ip_helper_.InterfaceAliasToLuid(alias_.c_str(), &luid);
  if (error != NO_ERROR) {
    VLOG(2) << "Tunnel adapter " << alias_
            << " not present yet, error: " << ErrorCodeText(error);
    return;
  }
  std::move(callback_).Run(luid);
}

}  // namespace vpn
