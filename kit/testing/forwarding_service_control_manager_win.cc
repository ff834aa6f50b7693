#include "kit/testing/forwarding_service_control_manager_win.h"

namespace kit::test_support {

SC_HANDLE ForwardingServiceControlManager::OpenManager(DWORD access) {
  return target_->OpenManager(access);
}

SC_HANDLE ForwardingServiceControlManager::OpenExisting(SC_HANDLE manager,
                                                        const wchar_t* name,
                                                        DWORD access) {
  return target_->OpenExisting(manager, name, access);
}

SC_HANDLE ForwardingServiceControlManager::Create(
    SC_HANDLE manager, const wchar_t* name, const wchar_t* display_name,
    DWORD access, DWORD service_type, DWORD start_type, DWORD error_control,
    const wchar_t* binary_path, const wchar_t* dependencies) {
  return target_->Create(manager, name, display_name, access, service_type,
                         start_type, error_control, binary_path, dependencies);
}

BOOL ForwardingServiceControlManager::ChangeConfig(
    SC_HANDLE service, DWORD service_type, DWORD start_type,
    DWORD error_control, const wchar_t* binary_path,
    const wchar_t* dependencies, const wchar_t* display_name) {
  return target_->ChangeConfig(service, service_type, start_type, error_control,
                               binary_path, dependencies, display_name);
}

BOOL ForwardingServiceControlManager::SetDescription(
    SC_HANDLE service, const wchar_t* description) {
  return target_->SetDescription(service, description);
}

BOOL ForwardingServiceControlManager::QueryConfig(SC_HANDLE service,
                                                  QUERY_SERVICE_CONFIGW* config,
                                                  DWORD buffer_size,
                                                  DWORD* bytes_needed) {
  return target_->QueryConfig(service, config, buffer_size, bytes_needed);
}

BOOL ForwardingServiceControlManager::Delete(SC_HANDLE service) {
  return target_->Delete(service);
}

BOOL ForwardingServiceControlManager::Close(SC_HANDLE handle) {
  return target_->Close(handle);
}

BOOL ForwardingServiceControlManager::Start(SC_HANDLE service, DWORD arg_count,
                                            const wchar_t** args) {
  return target_->Start(service, arg_count, args);
}

BOOL ForwardingServiceControlManager::Control(SC_HANDLE service, DWORD control,
                                              SERVICE_STATUS* status) {
  return target_->Control(service, control, status);
}

BOOL ForwardingServiceControlManager::QueryStatus(
    SC_HANDLE service, SERVICE_STATUS_PROCESS* status) {
  return target_->QueryStatus(service, status);
}

BOOL ForwardingServiceControlManager::SetFailureActions(
    SC_HANDLE service, const SERVICE_FAILURE_ACTIONSW& actions) {
  return target_->SetFailureActions(service, actions);
}

BOOL ForwardingServiceControlManager::SetServiceSidType(SC_HANDLE service,
                                                        DWORD sid_type) {
  return target_->SetServiceSidType(service, sid_type);
}

BOOL ForwardingServiceControlManager::SetTriggerInfo(
    SC_HANDLE service, const ServiceTriggerInfo& info) {
  return target_->SetTriggerInfo(service, info);
}

DWORD ForwardingServiceControlManager::NotifyStatusChange(
    SC_HANDLE service, DWORD notify_mask, SERVICE_NOTIFYW* notify) {
  return target_->NotifyStatusChange(service, notify_mask, notify);
}

}  // namespace kit::test_support
