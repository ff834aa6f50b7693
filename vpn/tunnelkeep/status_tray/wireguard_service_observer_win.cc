#include "vpn/tunnelkeep/status_tray/wireguard_service_observer_win.h"

#include <utility>

#include "kit/logging.h"
#include "kit/string_conversions.h"

namespace vpn {

WireguardServiceObserver::WireguardServiceObserver(
    std::shared_ptr<kit::ServiceControlManager> scm)
    : scm_(std::move(scm)) {}

WireguardServiceObserver::~WireguardServiceObserver() = default;

void WireguardServiceObserver::Subscribe(const std::wstring& service_name) {
  if (watcher_ && watcher_->GetWatchedServiceName() == service_name) {
    watcher_->StartWatching();
    return;
  }
  watcher_ = std::make_unique<OrvaneWindowsServiceWatcher>(scm_);
  if (!watcher_->Subscribe(
          service_name, SERVICE_NOTIFY_STOPPED,
          kit::BindWeak(&WireguardServiceObserver::OnServiceStopped,
                        weak_factory_.GetWeakRef()))) {
    VLOG(1) << "Unable to set service watcher for:"
            << kit::WideToUTF8(service_name);
  }
}

void WireguardServiceObserver::Unsubscribe() { watcher_.reset(); }

bool WireguardServiceObserver::IsSubscribed() const {
  return watcher_ && watcher_->IsSubscribed();
}

std::wstring WireguardServiceObserver::WatchedServiceName() const {
  return IsSubscribed() ? watcher_->GetWatchedServiceName() : std::wstring();
}

}  // namespace vpn
