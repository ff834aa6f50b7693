#ifndef KIT_WIN_SERVICE_CONTROL_MANAGER_H_
#define KIT_WIN_SERVICE_CONTROL_MANAGER_H_

// The Service Control Manager as a seam: the calls that install, configure,
// start, stop and watch a service, and a handle that closes through it.

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>

namespace kit {

// The trigger records of ChangeServiceConfig2W's SERVICE_CONFIG_TRIGGER_INFO,
// declared from the documented layout: the toolchain's winsvc.h has the
// constants but not the structures.
// SERVICE_TRIGGER_SPECIFIC_DATA_ITEM.
struct ServiceTriggerDataItem {
  DWORD dwDataType;  // SERVICE_TRIGGER_DATA_TYPE_*
  DWORD cbData;
  BYTE* pData;
};
// SERVICE_TRIGGER.
struct ServiceTrigger {
  DWORD dwTriggerType;  // SERVICE_TRIGGER_TYPE_*
  DWORD dwAction;       // SERVICE_TRIGGER_ACTION_SERVICE_START or _STOP
  GUID* pTriggerSubtype;
  DWORD cDataItems;
  ServiceTriggerDataItem* pDataItems;
};
// SERVICE_TRIGGER_INFO.
struct ServiceTriggerInfo {
  DWORD cTriggers;
  ServiceTrigger* pTriggers;
  BYTE* pReserved;  // must be null
};
#ifdef _WIN64
static_assert(sizeof(ServiceTriggerDataItem) == 16);
static_assert(sizeof(ServiceTrigger) == 32);
static_assert(offsetof(ServiceTrigger, pDataItems) == 24);
static_assert(sizeof(ServiceTriggerInfo) == 24);
#endif

inline constexpr DWORD kServiceTriggerActionServiceStart = 1;

// The Service Control Manager calls that the installer and the VPN programs
// make, with
// the Win32 contract: a null handle or FALSE means failure, and the thread's
// last error tells why. The real implementation calls the system; tests use
// a fake with its own service table.
class ServiceControlManager {
 public:
  virtual ~ServiceControlManager() = default;

  // OpenSCManagerW on the local machine's active database.
  virtual SC_HANDLE OpenManager(DWORD access) = 0;
  virtual SC_HANDLE OpenExisting(SC_HANDLE manager, const wchar_t* name,
                                 DWORD access) = 0;
  // A service that runs as LocalSystem, without load-order group or tag.
  // `dependencies` is a double-NUL list or null.
  virtual SC_HANDLE Create(SC_HANDLE manager, const wchar_t* name,
                           const wchar_t* display_name, DWORD access,
                           DWORD service_type, DWORD start_type,
                           DWORD error_control, const wchar_t* binary_path,
                           const wchar_t* dependencies) = 0;
  // ChangeServiceConfigW keeping the account, group and tag; a null text
  // and SERVICE_NO_CHANGE leave a field as it is.
  virtual BOOL ChangeConfig(SC_HANDLE service, DWORD service_type,
                            DWORD start_type, DWORD error_control,
                            const wchar_t* binary_path,
                            const wchar_t* dependencies,
                            const wchar_t* display_name) = 0;
  // ChangeServiceConfig2W with SERVICE_CONFIG_DESCRIPTION.
  virtual BOOL SetDescription(SC_HANDLE service,
                              const wchar_t* description) = 0;
  virtual BOOL QueryConfig(SC_HANDLE service, QUERY_SERVICE_CONFIGW* config,
                           DWORD buffer_size, DWORD* bytes_needed) = 0;
  virtual BOOL Delete(SC_HANDLE service) = 0;
  virtual BOOL Close(SC_HANDLE handle) = 0;

  // StartServiceW; `args` holds `arg_count` texts, or is null for none.
  virtual BOOL Start(SC_HANDLE service, DWORD arg_count,
                     const wchar_t** args) = 0;
  // ControlService; `status` receives the latest status even on some
  // failures (ERROR_SERVICE_CANNOT_ACCEPT_CTRL among them).
  virtual BOOL Control(SC_HANDLE service, DWORD control,
                       SERVICE_STATUS* status) = 0;
  // QueryServiceStatusEx with SC_STATUS_PROCESS_INFO.
  virtual BOOL QueryStatus(SC_HANDLE service,
                           SERVICE_STATUS_PROCESS* status) = 0;
  // ChangeServiceConfig2W with SERVICE_CONFIG_FAILURE_ACTIONS.
  virtual BOOL SetFailureActions(SC_HANDLE service,
                                 const SERVICE_FAILURE_ACTIONSW& actions) = 0;
  // ChangeServiceConfig2W with SERVICE_CONFIG_SERVICE_SID_INFO.
  virtual BOOL SetServiceSidType(SC_HANDLE service, DWORD sid_type) = 0;
  // ChangeServiceConfig2W with SERVICE_CONFIG_TRIGGER_INFO; replaces every
  // trigger of the service.
  virtual BOOL SetTriggerInfo(SC_HANDLE service,
                              const ServiceTriggerInfo& info) = 0;
  // NotifyServiceStatusChangeW: returns ERROR_SUCCESS or the error itself
  // (not through the last error). On success the manager later queues
  // `notify`'s callback as an APC to the calling thread, which runs it in an
  // alertable wait; `notify` must stay alive until then or until `service`
  // is closed.
  virtual DWORD NotifyStatusChange(SC_HANDLE service, DWORD notify_mask,
                                   SERVICE_NOTIFYW* notify) = 0;
};

// A service or manager handle closed through its ServiceControlManager when
// the owner goes away or another handle replaces it; closing keeps the
// thread's last error, so that a failure can still be reported afterwards.
class ServiceHandle {
 public:
  explicit ServiceHandle(ServiceControlManager* scm, SC_HANDLE handle = nullptr)
      : scm_(scm), handle_(handle) {}
  ServiceHandle(const ServiceHandle&) = delete;
  ServiceHandle& operator=(const ServiceHandle&) = delete;
  ~ServiceHandle() { reset(); }

  bool is_valid() const { return handle_ != nullptr; }
  SC_HANDLE get() const { return handle_; }
  void reset(SC_HANDLE handle = nullptr);
  SC_HANDLE release();

 private:
  ServiceControlManager* scm_;
  SC_HANDLE handle_;
};

// The system's Service Control Manager.
std::unique_ptr<ServiceControlManager> CreateSystemServiceControlManager();

// A new client of the manager in force, for code that tests steer from afar
// (Wine cannot set a service's SID type or start trigger): the system's,
// unless a test has put another in place. Every operation takes one of its
// own.
std::unique_ptr<ServiceControlManager> NewServiceControlManager();

// Makes NewServiceControlManager return what `factory` makes for the scope's
// lifetime (tests only; not thread-safe).
class ScopedServiceControlManagerOverride {
 public:
  explicit ScopedServiceControlManagerOverride(
      std::function<std::unique_ptr<ServiceControlManager>()> factory);
  ScopedServiceControlManagerOverride(
      const ScopedServiceControlManagerOverride&) = delete;
  ScopedServiceControlManagerOverride& operator=(
      const ScopedServiceControlManagerOverride&) = delete;
  ~ScopedServiceControlManagerOverride();

 private:
  std::function<std::unique_ptr<ServiceControlManager>()> previous_;
};

}  // namespace kit

#endif  // KIT_WIN_SERVICE_CONTROL_MANAGER_H_
