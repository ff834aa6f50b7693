#include "kit/win/service_control_manager.h"

#include <utility>

namespace kit {
namespace {

class SystemServiceControlManager : public ServiceControlManager {
 public:
  SC_HANDLE OpenManager(DWORD access) override {
    return ::OpenSCManagerW(nullptr, nullptr, access);
  }
  SC_HANDLE OpenExisting(SC_HANDLE manager, const wchar_t* name,
                         DWORD access) override {
    return ::OpenServiceW(manager, name, access);
  }
  SC_HANDLE Create(SC_HANDLE manager, const wchar_t* name,
                   const wchar_t* display_name, DWORD access,
                   DWORD service_type, DWORD start_type, DWORD error_control,
                   const wchar_t* binary_path,
                   const wchar_t* dependencies) override {
    return ::CreateServiceW(manager, name, display_name, access, service_type,
                            start_type, error_control, binary_path, nullptr,
                            nullptr, dependencies, nullptr, nullptr);
  }
  BOOL ChangeConfig(SC_HANDLE service, DWORD service_type, DWORD start_type,
                    DWORD error_control, const wchar_t* binary_path,
                    const wchar_t* dependencies,
                    const wchar_t* display_name) override {
    return ::ChangeServiceConfigW(service, service_type, start_type,
                                  error_control, binary_path, nullptr, nullptr,
                                  dependencies, nullptr, nullptr, display_name);
  }
  BOOL SetDescription(SC_HANDLE service, const wchar_t* description) override {
    SERVICE_DESCRIPTIONW info = {const_cast<wchar_t*>(description)};
    return ::ChangeServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, &info);
  }
  BOOL QueryConfig(SC_HANDLE service, QUERY_SERVICE_CONFIGW* config,
                   DWORD buffer_size, DWORD* bytes_needed) override {
    return ::QueryServiceConfigW(service, config, buffer_size, bytes_needed);
  }
  BOOL Delete(SC_HANDLE service) override { return ::DeleteService(service); }
  BOOL Close(SC_HANDLE handle) override { return ::CloseServiceHandle(handle); }
  BOOL Start(SC_HANDLE service, DWORD arg_count,
             const wchar_t** args) override {
    return ::StartServiceW(service, arg_count, args);
  }
  BOOL Control(SC_HANDLE service, DWORD control,
               SERVICE_STATUS* status) override {
    return ::ControlService(service, control, status);
  }
  BOOL QueryStatus(SC_HANDLE service, SERVICE_STATUS_PROCESS* status) override {
    DWORD bytes_needed = 0;
    return ::QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO,
                                  reinterpret_cast<BYTE*>(status),
                                  sizeof(*status), &bytes_needed);
  }
  BOOL SetFailureActions(SC_HANDLE service,
                         const SERVICE_FAILURE_ACTIONSW& actions) override {
    // The call only reads the record; its parameter is not const.
    return ::ChangeServiceConfig2W(
        service, SERVICE_CONFIG_FAILURE_ACTIONS,
        const_cast<SERVICE_FAILURE_ACTIONSW*>(&actions));
  }
  BOOL SetServiceSidType(SC_HANDLE service, DWORD sid_type) override {
    SERVICE_SID_INFO info = {sid_type};
    return ::ChangeServiceConfig2W(service, SERVICE_CONFIG_SERVICE_SID_INFO,
                                   &info);
  }
  BOOL SetTriggerInfo(SC_HANDLE service,
                      const ServiceTriggerInfo& info) override {
    // As with the failure actions, the record is only read.
    return ::ChangeServiceConfig2W(service, SERVICE_CONFIG_TRIGGER_INFO,
                                   const_cast<ServiceTriggerInfo*>(&info));
  }
  DWORD NotifyStatusChange(SC_HANDLE service, DWORD notify_mask,
                           SERVICE_NOTIFYW* notify) override {
    return ::NotifyServiceStatusChangeW(service, notify_mask, notify);
  }
};

using ManagerFactory = std::function<std::unique_ptr<ServiceControlManager>()>;

ManagerFactory& OverrideFactory() {
  static auto* factory = new ManagerFactory();
  return *factory;
}

}  // namespace

void ServiceHandle::reset(SC_HANDLE handle) {
  if (handle == handle_) return;
  if (handle_) {
    const DWORD last_error = ::GetLastError();
    scm_->Close(handle_);
    ::SetLastError(last_error);
  }
  handle_ = handle;
}

SC_HANDLE ServiceHandle::release() {
  SC_HANDLE handle = handle_;
  handle_ = nullptr;
  return handle;
}

std::unique_ptr<ServiceControlManager> CreateSystemServiceControlManager() {
  return std::make_unique<SystemServiceControlManager>();
}

std::unique_ptr<ServiceControlManager> NewServiceControlManager() {
  if (OverrideFactory()) return OverrideFactory()();
  return CreateSystemServiceControlManager();
}

ScopedServiceControlManagerOverride::ScopedServiceControlManagerOverride(
    ManagerFactory factory)
    : previous_(std::exchange(OverrideFactory(), std::move(factory))) {}

ScopedServiceControlManagerOverride::~ScopedServiceControlManagerOverride() {
  OverrideFactory() = std::move(previous_);
}

}  // namespace kit
