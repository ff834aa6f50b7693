#ifndef KIT_TESTING_FAKE_SERVICE_CONTROL_MANAGER_WIN_H_
#define KIT_TESTING_FAKE_SERVICE_CONTROL_MANAGER_WIN_H_

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/testing/injected_failures_win.h"
#include "kit/win/service_control_manager.h"

namespace kit::test_support {

// A Service Control Manager for tests: a table of services that behaves
// like the system's (a deleted service stays, marked for deletion, until its
// last handle closes; a marked service cannot be changed, deleted again or
// created anew), a journal of the changing calls, and injected failures.
// Services have a state that starting and stopping move as the chosen
// behaviour says, and status-change notifications arrive as APCs to the
// registering thread, as the system's do.
class FakeServiceControlManager : public ServiceControlManager {
 public:
  // What a service does when asked to start or to stop.
  enum class StartBehavior {
    kRuns,          // RUNNING at once
    kStaysPending,  // START_PENDING for good
  };
  enum class StopBehavior {
    kStops,       // STOPPED at once
    kRefuses,     // fails with ERROR_SERVICE_CANNOT_ACCEPT_CTRL
    kNeverStops,  // accepts, then stays STOP_PENDING for good
  };

  // The failure actions last set, as ChangeServiceConfig2W received them.
  struct FailureActions {
    DWORD reset_period = 0;
    std::wstring reboot_message;
    std::wstring command;
    std::vector<SC_ACTION> actions;
  };

  struct Service {
    DWORD service_type = SERVICE_WIN32_OWN_PROCESS;
    DWORD start_type = SERVICE_DEMAND_START;
    DWORD error_control = SERVICE_ERROR_NORMAL;
    std::wstring binary_path;
    // The double-NUL list, or empty for none.
    std::vector<wchar_t> dependencies;
    std::wstring display_name;
    std::wstring description;
    bool marked_for_delete = false;
    DWORD current_state = SERVICE_STOPPED;
    StartBehavior start_behavior = StartBehavior::kRuns;
    StopBehavior stop_behavior = StopBehavior::kStops;
    // Unset until SetFailureActions or SetServiceSidType succeeds.
    std::optional<FailureActions> failure_actions;
    std::optional<DWORD> sid_type;
    // The triggers last set, as TriggerInfoText writes them.
    std::optional<std::wstring> triggers;
  };

  enum class Operation {
    kOpenManager,
    kOpenService,
    kCreateService,
    kChangeConfig,
    kSetDescription,
    kQueryConfig,
    kDeleteService,
    kStartService,
    kControlService,
    kQueryStatus,
    kSetFailureActions,
    kSetServiceSidType,
    kSetTriggerInfo,
    kNotifyStatusChange,
  };

  FakeServiceControlManager();
  ~FakeServiceControlManager() override;

  // The next call of `operation` fails with `error`; with `always`, every
  // call does until ClearFailures.
  void Fail(Operation operation, DWORD error, bool always = false);
  void ClearFailures();

  void AddService(const std::wstring& name, const Service& service);
  // Null when no such service exists (marked ones still exist).
  const Service* Find(const std::wstring& name) const;
  // Moves an existing service to `state`, as the service itself would, and
  // delivers the notifications that wait for it.
  void SetState(const std::wstring& name, DWORD state);
  // Status-change registrations not yet delivered or cancelled.
  size_t pending_notification_count() const { return notifications_.size(); }
  size_t service_count() const { return services_.size(); }
  size_t open_handle_count() const { return handles_.size(); }
  // A manager that forwards every call to this fake, for code that takes
  // ownership of its manager; it must not outlive the fake.
  std::unique_ptr<ServiceControlManager> NewClient();

  // One line per call that changed something or was asked to.
  const std::vector<std::wstring>& journal() const { return journal_; }
  void ClearJournal() { journal_.clear(); }

  // ServiceControlManager:
  SC_HANDLE OpenManager(DWORD access) override;
  SC_HANDLE OpenExisting(SC_HANDLE manager, const wchar_t* name,
                         DWORD access) override;
  SC_HANDLE Create(SC_HANDLE manager, const wchar_t* name,
                   const wchar_t* display_name, DWORD access,
                   DWORD service_type, DWORD start_type, DWORD error_control,
                   const wchar_t* binary_path,
                   const wchar_t* dependencies) override;
  BOOL ChangeConfig(SC_HANDLE service, DWORD service_type, DWORD start_type,
                    DWORD error_control, const wchar_t* binary_path,
                    const wchar_t* dependencies,
                    const wchar_t* display_name) override;
  BOOL SetDescription(SC_HANDLE service, const wchar_t* description) override;
  BOOL QueryConfig(SC_HANDLE service, QUERY_SERVICE_CONFIGW* config,
                   DWORD buffer_size, DWORD* bytes_needed) override;
  BOOL Delete(SC_HANDLE service) override;
  BOOL Close(SC_HANDLE handle) override;
  BOOL Start(SC_HANDLE service, DWORD arg_count, const wchar_t** args) override;
  BOOL Control(SC_HANDLE service, DWORD control,
               SERVICE_STATUS* status) override;
  BOOL QueryStatus(SC_HANDLE service, SERVICE_STATUS_PROCESS* status) override;
  BOOL SetFailureActions(SC_HANDLE service,
                         const SERVICE_FAILURE_ACTIONSW& actions) override;
  BOOL SetServiceSidType(SC_HANDLE service, DWORD sid_type) override;
  BOOL SetTriggerInfo(SC_HANDLE service,
                      const ServiceTriggerInfo& info) override;
  DWORD NotifyStatusChange(SC_HANDLE service, DWORD notify_mask,
                           SERVICE_NOTIFYW* notify) override;

 private:
  struct Notification {
    uintptr_t handle;
    DWORD mask;
    SERVICE_NOTIFYW* record;
    HANDLE thread;  // owned: the registering thread
  };
  SC_HANDLE NewHandle(const std::wstring& service_key);
  // The table entry a service handle refers to, or null (last error set).
  Service* ServiceOf(SC_HANDLE handle);
  void RemoveIfUnreferenced(const std::wstring& service_key);
  // Fills in and queues every pending notification of `service_key` whose
  // mask covers the service's state.
  void DeliverNotifications(const std::wstring& service_key);

  // The watcher's workers call in from pool threads while the test moves
  // states; Start and Control move states through SetState, hence recursive.
  mutable std::recursive_mutex mutex_;
  std::map<std::wstring, Service> services_;   // by upper-case name
  std::map<uintptr_t, std::wstring> handles_;  // to a service key, or ""
  InjectedFailures<Operation> failures_;
  std::vector<std::wstring> journal_;
  std::vector<Notification> notifications_;
  uintptr_t next_handle_ = 0x1000;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_FAKE_SERVICE_CONTROL_MANAGER_WIN_H_
