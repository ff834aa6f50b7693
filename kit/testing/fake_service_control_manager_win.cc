#include "kit/testing/fake_service_control_manager_win.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <string>

#include "kit/testing/forwarding_service_control_manager_win.h"
#include "kit/testing/service_trigger_text_win.h"

namespace kit::test_support {
namespace {

std::wstring KeyOf(const wchar_t* name) {
  std::wstring key = name ? name : L"";
  for (wchar_t& c : key) c = static_cast<wchar_t>(std::towupper(c));
  return key;
}

std::vector<wchar_t> ListOf(const wchar_t* list) {
  std::vector<wchar_t> out;
  if (!list) return out;
  const wchar_t* p = list;
  while (*p) p += wcslen(p) + 1;
  out.assign(list, p + 1);
  return out;
}

BOOL FailWith(DWORD error) {
  ::SetLastError(error);
  return FALSE;
}

// The SERVICE_NOTIFY_* bit of a SERVICE_* current state.
DWORD NotifyBitOf(DWORD state) { return 1u << (state - 1); }

void FillStatus(const FakeServiceControlManager::Service& service,
                SERVICE_STATUS_PROCESS* status) {
  *status = {};
  status->dwServiceType = service.service_type;
  status->dwCurrentState = service.current_state;
  status->dwControlsAccepted =
      service.current_state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
}

void CALLBACK RunNotifyCallback(ULONG_PTR record) {
  auto* notify = reinterpret_cast<SERVICE_NOTIFYW*>(record);
  notify->pfnNotifyCallback(notify);
}

}  // namespace

FakeServiceControlManager::FakeServiceControlManager() = default;

std::unique_ptr<ServiceControlManager> FakeServiceControlManager::NewClient() {
  return std::make_unique<ForwardingServiceControlManager>(this);
}

FakeServiceControlManager::~FakeServiceControlManager() {
  for (const Notification& notification : notifications_) {
    ::CloseHandle(notification.thread);
  }
}

void FakeServiceControlManager::Fail(Operation operation, DWORD error,
                                     bool always) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  failures_.Fail(operation, error, always);
}

void FakeServiceControlManager::ClearFailures() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  failures_.Clear();
}

void FakeServiceControlManager::AddService(const std::wstring& name,
                                           const Service& service) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  services_[KeyOf(name.c_str())] = service;
}

const FakeServiceControlManager::Service* FakeServiceControlManager::Find(
    const std::wstring& name) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = services_.find(KeyOf(name.c_str()));
  return it == services_.end() ? nullptr : &it->second;
}

SC_HANDLE FakeServiceControlManager::NewHandle(const std::wstring& key) {
  const uintptr_t id = next_handle_++;
  handles_[id] = key;
  return reinterpret_cast<SC_HANDLE>(id);
}

FakeServiceControlManager::Service* FakeServiceControlManager::ServiceOf(
    SC_HANDLE handle) {
  auto it = handles_.find(reinterpret_cast<uintptr_t>(handle));
  if (it == handles_.end() || it->second.empty()) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &services_.at(it->second);
}

void FakeServiceControlManager::RemoveIfUnreferenced(const std::wstring& key) {
  auto it = services_.find(key);
  if (it == services_.end() || !it->second.marked_for_delete) return;
  for (const auto& [id, handle_key] : handles_) {
    if (handle_key == key) return;
  }
  services_.erase(it);
}

SC_HANDLE FakeServiceControlManager::OpenManager(DWORD access) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (failures_.Take(Operation::kOpenManager)) return nullptr;
  return NewHandle(L"");
}

SC_HANDLE FakeServiceControlManager::OpenExisting(SC_HANDLE manager,
                                                  const wchar_t* name,
                                                  DWORD access) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (failures_.Take(Operation::kOpenService)) return nullptr;
  const std::wstring key = KeyOf(name);
  if (!services_.count(key)) {
    ::SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
    return nullptr;
  }
  return NewHandle(key);
}

SC_HANDLE FakeServiceControlManager::Create(
    SC_HANDLE manager, const wchar_t* name, const wchar_t* display_name,
    DWORD access, DWORD service_type, DWORD start_type, DWORD error_control,
    const wchar_t* binary_path, const wchar_t* dependencies) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  journal_.push_back(L"CreateService " + std::wstring(name));
  if (failures_.Take(Operation::kCreateService)) return nullptr;
  const std::wstring key = KeyOf(name);
  auto it = services_.find(key);
  if (it != services_.end()) {
    ::SetLastError(it->second.marked_for_delete
                       ? ERROR_SERVICE_MARKED_FOR_DELETE
                       : ERROR_SERVICE_EXISTS);
    return nullptr;
  }
  Service service;
  service.service_type = service_type;
  service.start_type = start_type;
  service.error_control = error_control;
  service.binary_path = binary_path ? binary_path : L"";
  service.dependencies = ListOf(dependencies);
  service.display_name = display_name ? display_name : name;
  services_[key] = service;
  return NewHandle(key);
}

BOOL FakeServiceControlManager::ChangeConfig(
    SC_HANDLE handle, DWORD service_type, DWORD start_type, DWORD error_control,
    const wchar_t* binary_path, const wchar_t* dependencies,
    const wchar_t* display_name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::wstring line = L"ChangeServiceConfig";
  if (service_type != SERVICE_NO_CHANGE) line += L" type";
  if (start_type != SERVICE_NO_CHANGE) line += L" start";
  if (error_control != SERVICE_NO_CHANGE) line += L" error";
  if (binary_path) line += L" path=" + std::wstring(binary_path);
  if (dependencies) line += L" dependencies";
  if (display_name) line += L" display=" + std::wstring(display_name);
  journal_.push_back(line);
  if (failures_.Take(Operation::kChangeConfig)) return FALSE;
  Service* service = ServiceOf(handle);
  if (!service) return FALSE;
  if (service->marked_for_delete)
    return FailWith(ERROR_SERVICE_MARKED_FOR_DELETE);
  if (service_type != SERVICE_NO_CHANGE) service->service_type = service_type;
  if (start_type != SERVICE_NO_CHANGE) service->start_type = start_type;
  if (error_control != SERVICE_NO_CHANGE) {
    service->error_control = error_control;
  }
  if (binary_path) service->binary_path = binary_path;
  if (dependencies) service->dependencies = ListOf(dependencies);
  if (display_name) service->display_name = display_name;
  return TRUE;
}

BOOL FakeServiceControlManager::SetDescription(SC_HANDLE handle,
                                               const wchar_t* description) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  journal_.push_back(L"SetDescription " + std::wstring(description));
  if (failures_.Take(Operation::kSetDescription)) return FALSE;
  Service* service = ServiceOf(handle);
  if (!service) return FALSE;
  service->description = description;
  return TRUE;
}

BOOL FakeServiceControlManager::QueryConfig(SC_HANDLE handle,
                                            QUERY_SERVICE_CONFIGW* config,
                                            DWORD buffer_size,
                                            DWORD* bytes_needed) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (failures_.Take(Operation::kQueryConfig)) return FALSE;
  Service* service = ServiceOf(handle);
  if (!service) return FALSE;
  static constexpr wchar_t kAccount[] = L"LocalSystem";
  std::vector<wchar_t> dependencies = service->dependencies;
  if (dependencies.empty()) dependencies = {L'\0', L'\0'};
  const size_t text_units = service->binary_path.size() + 1 +
                            dependencies.size() + service->display_name.size() +
                            1 + std::size(kAccount) + 1;
  *bytes_needed = static_cast<DWORD>(sizeof(QUERY_SERVICE_CONFIGW) +
                                     text_units * sizeof(wchar_t));
  if (buffer_size < *bytes_needed) return FailWith(ERROR_INSUFFICIENT_BUFFER);
  wchar_t* text = reinterpret_cast<wchar_t*>(config + 1);
  auto put = [&text](const wchar_t* data, size_t units) {
    wchar_t* start = text;
    std::copy(data, data + units, text);
    text += units;
    return start;
  };
  config->dwServiceType = service->service_type;
  config->dwStartType = service->start_type;
  config->dwErrorControl = service->error_control;
  config->lpBinaryPathName =
      put(service->binary_path.c_str(), service->binary_path.size() + 1);
  config->lpLoadOrderGroup = put(L"", 1);
  config->dwTagId = 0;
  config->lpDependencies = put(dependencies.data(), dependencies.size());
  config->lpServiceStartName = put(kAccount, std::size(kAccount));
  config->lpDisplayName =
      put(service->display_name.c_str(), service->display_name.size() + 1);
  return TRUE;
}

BOOL FakeServiceControlManager::Delete(SC_HANDLE handle) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  journal_.push_back(L"DeleteService");
  if (failures_.Take(Operation::kDeleteService)) return FALSE;
  Service* service = ServiceOf(handle);
  if (!service) return FALSE;
  if (service->marked_for_delete)
    return FailWith(ERROR_SERVICE_MARKED_FOR_DELETE);
  service->marked_for_delete = true;
  return TRUE;
}

BOOL FakeServiceControlManager::Close(SC_HANDLE handle) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = handles_.find(reinterpret_cast<uintptr_t>(handle));
  if (it == handles_.end()) return FailWith(ERROR_INVALID_HANDLE);
  const std::wstring key = it->second;
  handles_.erase(it);
  // Closing the handle cancels its registrations, as the system does.
  std::erase_if(notifications_, [handle](const Notification& notification) {
    if (notification.handle != reinterpret_cast<uintptr_t>(handle)) {
      return false;
    }
    ::CloseHandle(notification.thread);
    return true;
  });
  if (!key.empty()) RemoveIfUnreferenced(key);
  return TRUE;
}

void FakeServiceControlManager::SetState(const std::wstring& name,
                                         DWORD state) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const std::wstring key = KeyOf(name.c_str());
  services_.at(key).current_state = state;
  DeliverNotifications(key);
}

void FakeServiceControlManager::DeliverNotifications(const std::wstring& key) {
  const Service& service = services_.at(key);
  const DWORD bit = NotifyBitOf(service.current_state);
  std::erase_if(notifications_, [&](const Notification& notification) {
    if (handles_.at(notification.handle) != key || !(notification.mask & bit)) {
      return false;
    }
    SERVICE_NOTIFYW* record = notification.record;
    record->dwNotificationStatus = ERROR_SUCCESS;
    record->dwNotificationTriggered = bit;
    FillStatus(service, &record->ServiceStatus);
    ::QueueUserAPC(&RunNotifyCallback, notification.thread,
                   reinterpret_cast<ULONG_PTR>(record));
    ::CloseHandle(notification.thread);
    return true;
  });
}

BOOL FakeServiceControlManager::Start(SC_HANDLE handle, DWORD arg_count,
                                      const wchar_t** args) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  journal_.push_back(L"StartService");
  if (failures_.Take(Operation::kStartService)) return FALSE;
  Service* service = ServiceOf(handle);
  if (!service) return FALSE;
  if (service->marked_for_delete)
    return FailWith(ERROR_SERVICE_MARKED_FOR_DELETE);
  if (service->current_state != SERVICE_STOPPED)
    return FailWith(ERROR_SERVICE_ALREADY_RUNNING);
  SetState(handles_.at(reinterpret_cast<uintptr_t>(handle)),
           service->start_behavior == StartBehavior::kRuns
               ? SERVICE_RUNNING
               : SERVICE_START_PENDING);
  return TRUE;
}

BOOL FakeServiceControlManager::Control(SC_HANDLE handle, DWORD control,
                                        SERVICE_STATUS* status) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  journal_.push_back(L"ControlService " + std::to_wstring(control));
  if (failures_.Take(Operation::kControlService)) return FALSE;
  Service* service = ServiceOf(handle);
  if (!service) return FALSE;
  auto report = [service, status] {
    SERVICE_STATUS_PROCESS full;
    FillStatus(*service, &full);
    std::memcpy(status, &full, sizeof(*status));
  };
  if (control == SERVICE_CONTROL_INTERROGATE) {
    report();
    return TRUE;
  }
  if (control != SERVICE_CONTROL_STOP)
    return FailWith(ERROR_INVALID_SERVICE_CONTROL);
  if (service->current_state == SERVICE_STOPPED)
    return FailWith(ERROR_SERVICE_NOT_ACTIVE);
  if (service->stop_behavior == StopBehavior::kRefuses ||
      service->current_state != SERVICE_RUNNING) {
    report();
    return FailWith(ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
  }
  SetState(handles_.at(reinterpret_cast<uintptr_t>(handle)),
           service->stop_behavior == StopBehavior::kStops
               ? SERVICE_STOPPED
               : SERVICE_STOP_PENDING);
  report();
  return TRUE;
}

BOOL FakeServiceControlManager::QueryStatus(SC_HANDLE handle,
                                            SERVICE_STATUS_PROCESS* status) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (failures_.Take(Operation::kQueryStatus)) return FALSE;
  Service* service = ServiceOf(handle);
  if (!service) return FALSE;
  FillStatus(*service, status);
  return TRUE;
}

BOOL FakeServiceControlManager::SetFailureActions(
    SC_HANDLE handle, const SERVICE_FAILURE_ACTIONSW& actions) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  journal_.push_back(L"SetFailureActions");
  if (failures_.Take(Operation::kSetFailureActions)) return FALSE;
  Service* service = ServiceOf(handle);
  if (!service) return FALSE;
  if (service->marked_for_delete)
    return FailWith(ERROR_SERVICE_MARKED_FOR_DELETE);
  FailureActions record;
  record.reset_period = actions.dwResetPeriod;
  if (actions.lpRebootMsg) record.reboot_message = actions.lpRebootMsg;
  if (actions.lpCommand) record.command = actions.lpCommand;
  if (actions.lpsaActions) {
    record.actions.assign(actions.lpsaActions,
                          actions.lpsaActions + actions.cActions);
  }
  service->failure_actions = record;
  return TRUE;
}

BOOL FakeServiceControlManager::SetServiceSidType(SC_HANDLE handle,
                                                  DWORD sid_type) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  journal_.push_back(L"SetServiceSidType " + std::to_wstring(sid_type));
  if (failures_.Take(Operation::kSetServiceSidType)) return FALSE;
  Service* service = ServiceOf(handle);
  if (!service) return FALSE;
  if (service->marked_for_delete)
    return FailWith(ERROR_SERVICE_MARKED_FOR_DELETE);
  service->sid_type = sid_type;
  return TRUE;
}

BOOL FakeServiceControlManager::SetTriggerInfo(SC_HANDLE handle,
                                               const ServiceTriggerInfo& info) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  journal_.push_back(L"SetTriggerInfo");
  if (failures_.Take(Operation::kSetTriggerInfo)) return FALSE;
  Service* service = ServiceOf(handle);
  if (!service) return FALSE;
  if (service->marked_for_delete)
    return FailWith(ERROR_SERVICE_MARKED_FOR_DELETE);
  service->triggers = TriggerInfoText(info);
  return TRUE;
}

DWORD FakeServiceControlManager::NotifyStatusChange(SC_HANDLE handle,
                                                    DWORD notify_mask,
                                                    SERVICE_NOTIFYW* notify) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (failures_.Take(Operation::kNotifyStatusChange)) return ::GetLastError();
  if (!ServiceOf(handle)) return ERROR_INVALID_HANDLE;
  HANDLE thread = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(),
                         ::GetCurrentProcess(), &thread, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
    return ::GetLastError();
  }
  notifications_.push_back(
      {reinterpret_cast<uintptr_t>(handle), notify_mask, notify, thread});
  DeliverNotifications(handles_.at(reinterpret_cast<uintptr_t>(handle)));
  return ERROR_SUCCESS;
}

}  // namespace kit::test_support
