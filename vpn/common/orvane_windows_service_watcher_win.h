#ifndef VPN_COMMON_ORVANE_WINDOWS_SERVICE_WATCHER_WIN_H_
#define VPN_COMMON_ORVANE_WINDOWS_SERVICE_WATCHER_WIN_H_

// Tells its owner, on the owner's sequence, when a Windows service reaches a
// chosen state, through the service manager's status-change notification
// rather than by polling.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "kit/task/event_watcher.h"
#include "kit/task/task_runner.h"
#include "kit/task/waitable_event_win.h"
#include "kit/task/weak_ref.h"
#include "kit/win/service_control_manager.h"

namespace vpn {

// Each subscription calls back at most once; the owner re-arms with
// StartWatching for more. The system delivers the notification as an APC to
// the thread that registered it, so a pool worker registers and waits
// alertably; the owner learns of it through an event. Used on one sequence.
class OrvaneWindowsServiceWatcher {
 public:
  // Called with the notify mask that was asked for.
  using Callback = std::function<void(DWORD notify_mask)>;

  // The first form watches through the system's manager.
  OrvaneWindowsServiceWatcher();
  explicit OrvaneWindowsServiceWatcher(
      std::shared_ptr<kit::ServiceControlManager> scm);
  OrvaneWindowsServiceWatcher(const OrvaneWindowsServiceWatcher&) = delete;
  OrvaneWindowsServiceWatcher& operator=(const OrvaneWindowsServiceWatcher&) =
      delete;
  // A worker still waiting is released; a notification still on its way is
  // dropped.
  ~OrvaneWindowsServiceWatcher();

  // Opens the manager and the service, then arms for `notify_mask` (the
  // SERVICE_NOTIFY_* bits). False, with no worker started, when either open
  // fails; every later failure reaches `callback` as if the service had
  // changed.
  bool Subscribe(const std::wstring& service_name, DWORD notify_mask,
                 Callback callback);
  // Arms again for the stored service and mask; an earlier arming still
  // pending is released first.
  void StartWatching();

  bool IsSubscribed() const { return subscribed_; }
  const std::wstring& GetWatchedServiceName() const { return service_name_; }

  // Workers of every watcher in the process that have not finished yet.
  static int GetLiveWorkerCountForTesting();

 private:
  struct Arming;

  // On a pool worker, for the whole life of one arming.
  static void RegisterServiceNotification(std::shared_ptr<Arming> arming,
                                          DWORD notify_mask);
  static void CALLBACK OnServiceStatusNotify(void* parameter);
  // Lets the current arming's worker go; its record, event and handle go
  // with the last of the two references.
  void ReleaseArming();
  void OnServiceEventSignaled(kit::WaitableEvent* event);

  const std::shared_ptr<kit::ServiceControlManager> scm_;
  kit::ServiceHandle manager_;
  kit::ServiceHandle service_;
  DWORD notify_mask_ = 0;
  bool subscribed_ = false;
  Callback callback_;
  std::wstring service_name_;
  std::shared_ptr<Arming> arming_;
  std::unique_ptr<kit::EventWatcher> event_watcher_;
  const std::shared_ptr<kit::TaskRunner> worker_task_runner_;
  kit::WeakRefFactory<OrvaneWindowsServiceWatcher> weak_factory_{this};
};

}  // namespace vpn

#endif  // VPN_COMMON_ORVANE_WINDOWS_SERVICE_WATCHER_WIN_H_
