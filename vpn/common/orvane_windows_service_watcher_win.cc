#include "vpn/common/orvane_windows_service_watcher_win.h"

#include <atomic>
#include <utility>

#include "kit/logging.h"
#include "kit/scoped_blocking_call.h"
#include "kit/system_error.h"
#include "kit/task/thread_pool.h"

namespace vpn {
namespace {

std::atomic<int> g_live_workers{0};

}  // namespace

// What one arming shares with its worker. The manager may still write into a
// pending record, so the record, the event and the service handle whose
// closing cancels the registration live until both sides let go.
struct OrvaneWindowsServiceWatcher::Arming {
  explicit Arming(std::shared_ptr<kit::ServiceControlManager> manager)
      : scm(std::move(manager)), service(scm.get()) {}

  // Declared first: the handle closes through it.
  const std::shared_ptr<kit::ServiceControlManager> scm;
  kit::ServiceHandle service;
  // Why `service` could not be opened, when it could not.
  DWORD open_error = ERROR_SUCCESS;
  kit::WaitableEvent event;
  SERVICE_NOTIFYW record = {};
};

OrvaneWindowsServiceWatcher::OrvaneWindowsServiceWatcher()
    : OrvaneWindowsServiceWatcher(kit::CreateSystemServiceControlManager()) {}

OrvaneWindowsServiceWatcher::OrvaneWindowsServiceWatcher(
    std::shared_ptr<kit::ServiceControlManager> scm)
    : scm_(std::move(scm)),
      manager_(scm_.get()),
      service_(scm_.get()),
      worker_task_runner_(kit::ThreadPool::GetInstance().CreateTaskRunner()) {}

OrvaneWindowsServiceWatcher::~OrvaneWindowsServiceWatcher() {
  weak_factory_.InvalidateWeakRefs();
  ReleaseArming();
}

bool OrvaneWindowsServiceWatcher::Subscribe(const std::wstring& service_name,
                                            DWORD notify_mask,
                                            Callback callback) {
  manager_.reset(scm_->OpenManager(SC_MANAGER_ENUMERATE_SERVICE));
  if (!manager_.is_valid()) return false;
  service_.reset(scm_->OpenExisting(manager_.get(), service_name.c_str(),
                                    SERVICE_QUERY_STATUS));
  if (!service_.is_valid()) return false;
  service_name_ = service_name;
  notify_mask_ = notify_mask;
  callback_ = std::move(callback);
  StartWatching();
  return true;
}

void OrvaneWindowsServiceWatcher::StartWatching() {
  ReleaseArming();
  auto arming = std::make_shared<Arming>(scm_);
  arming->record.dwVersion = SERVICE_NOTIFY_STATUS_CHANGE;
  arming->record.pfnNotifyCallback = &OnServiceStatusNotify;
  arming->record.pContext = arming->event.handle();
  // A handle of its own: closing it is what cancels this arming alone.
  arming->service.reset(scm_->OpenExisting(
      manager_.get(), service_name_.c_str(), SERVICE_QUERY_STATUS));
  if (!arming->service.is_valid()) arming->open_error = ::GetLastError();

  event_watcher_ = std::make_unique<kit::EventWatcher>();
  ++g_live_workers;
  if (!worker_task_runner_->PostTask(
          "StartWatching", [arming, notify_mask = notify_mask_]() mutable {
            RegisterServiceNotification(std::move(arming), notify_mask);
          })) {
    // No worker will run: the owner still hears once, as for any failure.
    --g_live_workers;
    arming->service.reset();
    arming->event.Signal();
  }
  event_watcher_->StartWatching(
      "StartWatching", &arming->event,
      kit::BindWeak(&OrvaneWindowsServiceWatcher::OnServiceEventSignaled,
                    weak_factory_.GetWeakRef()));
  arming_ = std::move(arming);
  subscribed_ = true;
}

int OrvaneWindowsServiceWatcher::GetLiveWorkerCountForTesting() {
  return g_live_workers.load();
}

// static
void OrvaneWindowsServiceWatcher::RegisterServiceNotification(
    std::shared_ptr<Arming> arming, DWORD notify_mask) {
  // The registration is a call into the service manager, and the wait lasts
  // as long as the subscription: the pool lets another worker run meanwhile.
  kit::ScopedBlockingCall blocking("RegisterServiceNotification");
  const DWORD result =
      arming->service.is_valid()
          ? arming->scm->NotifyStatusChange(arming->service.get(), notify_mask,
                                            &arming->record)
          : arming->open_error;
  if (result == ERROR_SUCCESS) {
    arming->event.WaitAlertably();
  } else {
    VLOG(1) << "Unable to subscribe for service notifications:"
            << kit::SystemErrorText(result);
    arming->event.Signal();
  }
  // Closing the handle cancels a registration still pending; a notification
  // queued before that runs in the zero-length alertable wait, while the
  // record and the event are still here.
  arming->service.reset();
  ::SleepEx(0, TRUE);
  arming.reset();
  --g_live_workers;
}

// static
void CALLBACK
OrvaneWindowsServiceWatcher::OnServiceStatusNotify(void* parameter) {
  ::SetEvent(static_cast<SERVICE_NOTIFYW*>(parameter)->pContext);
}

void OrvaneWindowsServiceWatcher::ReleaseArming() {
  event_watcher_.reset();
  if (!arming_) return;
  arming_->event.Signal();
  arming_.reset();
}

void OrvaneWindowsServiceWatcher::OnServiceEventSignaled(
    kit::WaitableEvent* /*event*/) {
  subscribed_ = false;
  // The callback may destroy this watcher.
  const DWORD notify_mask = notify_mask_;
  Callback callback = callback_;
  callback(notify_mask);
}

}  // namespace vpn
