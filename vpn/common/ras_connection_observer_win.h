#ifndef VPN_COMMON_RAS_CONNECTION_OBSERVER_WIN_H_
#define VPN_COMMON_RAS_CONNECTION_OBSERVER_WIN_H_

// A base class told, on its owner's sequence, whenever any RAS connection of
// the machine connects or disconnects.

#include <windows.h>

#include "kit/task/handle_watcher_win.h"
#include "kit/win/owned_handle.h"

namespace vpn {

// RAS signals an event of the observer's, which the kit's HandleWatcher
// watches. The event is automatic-reset, so several changes between two
// deliveries give one call: the subclass reads the state it cares about
// afresh. Used on one sequence.
class RasConnectionObserver : public kit::HandleWatcher::Delegate {
 public:
  RasConnectionObserver();
  RasConnectionObserver(const RasConnectionObserver&) = delete;
  RasConnectionObserver& operator=(const RasConnectionObserver&) = delete;
  // Stops the watch, then closes the event.
  virtual ~RasConnectionObserver();

  // Makes a new event, asks RAS to signal it (SubscribeForRasNotifications)
  // and watches it; a watch already running is stopped and its event closed
  // first. A failure to make the event or to subscribe is not reported: no
  // call ever comes then. The subscription is never cancelled, since RAS
  // offers no way to; once the event is closed it reaches nobody.
  void StartRasConnectionChangeMonitoring();
  // Stops the watch, then closes the event: a handle closed under a wait may
  // come back for an unrelated object, which the wait would then watch.
  void StopRasConnectionChangeMonitoring();
  // Whether the event exists and is watched (not whether RAS took the
  // subscription).
  bool IsRasConnectionMonitoring() const;

  // kit::HandleWatcher::Delegate: calls OnRasConnectionStateChanged for the
  // observer's event and ignores any other handle.
  void OnObjectSignaled(HANDLE object) override;

  virtual void OnRasConnectionStateChanged() = 0;

 protected:
  // Asks RAS to signal `event` on every connection's connect and disconnect;
  // whether RAS took the subscription. Subclasses that report a failure
  // subscribe here in their own way; the watch is kept either way.
  virtual bool SubscribeForRasNotifications(HANDLE event);

 private:
  kit::OwnedHandle event_;
  // Declared after the event, so that it stops watching before the event is
  // closed.
  kit::HandleWatcher watcher_;
};

}  // namespace vpn

#endif  // VPN_COMMON_RAS_CONNECTION_OBSERVER_WIN_H_
