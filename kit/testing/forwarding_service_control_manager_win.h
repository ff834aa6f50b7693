#ifndef KIT_TESTING_FORWARDING_SERVICE_CONTROL_MANAGER_WIN_H_
#define KIT_TESTING_FORWARDING_SERVICE_CONTROL_MANAGER_WIN_H_

// Test support: a Service Control Manager that hands every call to another
// one, as the base of managers that change a few calls and as a client that
// code under test may own while the test keeps the target.

#include <windows.h>

#include "kit/win/service_control_manager.h"

namespace kit::test_support {

// Forwards every call, unchanged, to `target`, which must outlive it.
class ForwardingServiceControlManager : public ServiceControlManager {
 public:
  explicit ForwardingServiceControlManager(ServiceControlManager* target)
      : target_(target) {}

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
  ServiceControlManager* target_;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_FORWARDING_SERVICE_CONTROL_MANAGER_WIN_H_
