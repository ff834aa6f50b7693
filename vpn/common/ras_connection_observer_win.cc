#include "vpn/common/ras_connection_observer_win.h"

#include <ras.h>

#include "kit/logging.h"
#include "vpn/common/ras_api_win.h"

namespace vpn {

RasConnectionObserver::RasConnectionObserver() = default;

RasConnectionObserver::~RasConnectionObserver() {
  StopRasConnectionChangeMonitoring();
}

void RasConnectionObserver::StartRasConnectionChangeMonitoring() {
  // The old event is closed only once no wait on it is pending: a handle
  // closed under a wait may be reused by an unrelated object, which the
  // wait would then watch.
  StopRasConnectionChangeMonitoring();
  event_.reset(::CreateEventW(nullptr, /*bManualReset=*/FALSE,
                              /*bInitialState=*/FALSE, nullptr));
  if (!event_.is_valid()) {
    PLOG(ERROR) << "StartRasConnectionChangeMonitoring: CreateEvent failed";
    return;
  }
  // RAS reports a failed subscription on systems without RAS (Wine), where
  // no connection can change anyway; the watch is kept either way.
  SubscribeForRasNotifications(event_.get());
  watcher_.StartWatching("StartRasConnectionChangeMonitoring", event_.get(),
                         this);
}

void RasConnectionObserver::StopRasConnectionChangeMonitoring() {
  watcher_.StopWatching();
  event_.reset();
}

bool RasConnectionObserver::SubscribeForRasNotifications(HANDLE event) {
  return GetRasApi().ConnectionNotification(
             static_cast<HRASCONN>(INVALID_HANDLE_VALUE), event,
             RASCN_Connection | RASCN_Disconnection) == ERROR_SUCCESS;
}

bool RasConnectionObserver::IsRasConnectionMonitoring() const {
  return watcher_.IsWatching() && event_.is_valid();
}

void RasConnectionObserver::OnObjectSignaled(HANDLE object) {
  if (object == event_.get()) OnRasConnectionStateChanged();
}

}  // namespace vpn
