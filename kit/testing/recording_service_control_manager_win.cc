#include "kit/testing/recording_service_control_manager_win.h"

#include <utility>

#include "kit/testing/service_trigger_text_win.h"

namespace kit::test_support {

RecordingServiceControlManager::RecordingServiceControlManager(
    std::unique_ptr<ServiceControlManager> target,
    std::function<void(const std::wstring&)> on_line)
    : ForwardingServiceControlManager(target.get()),
      target_(std::move(target)),
      on_line_(std::move(on_line)) {}

RecordingServiceControlManager::~RecordingServiceControlManager() = default;

std::vector<std::wstring> RecordingServiceControlManager::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

SC_HANDLE RecordingServiceControlManager::Remember(SC_HANDLE service,
                                                   const wchar_t* name) {
  if (service) {
    std::lock_guard<std::mutex> lock(mutex_);
    names_[service] = name;
  }
  return service;
}

SC_HANDLE RecordingServiceControlManager::OpenExisting(SC_HANDLE manager,
                                                       const wchar_t* name,
                                                       DWORD access) {
  return Remember(
      ForwardingServiceControlManager::OpenExisting(manager, name, access),
      name);
}

SC_HANDLE RecordingServiceControlManager::Create(
    SC_HANDLE manager, const wchar_t* name, const wchar_t* display_name,
    DWORD access, DWORD service_type, DWORD start_type, DWORD error_control,
    const wchar_t* binary_path, const wchar_t* dependencies) {
  return Remember(ForwardingServiceControlManager::Create(
                      manager, name, display_name, access, service_type,
                      start_type, error_control, binary_path, dependencies),
                  name);
}

BOOL RecordingServiceControlManager::Close(SC_HANDLE handle) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    names_.erase(handle);
  }
  return ForwardingServiceControlManager::Close(handle);
}

bool RecordingServiceControlManager::Record(SC_HANDLE service,
                                            const std::wstring& what,
                                            const std::wstring& details) {
  std::wstring line;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = names_.find(service);
    if (it == names_.end()) {
      ::SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    line = what + L" " + it->second + L" " + details;
    lines_.push_back(line);
  }
  if (on_line_) on_line_(line);
  return true;
}

BOOL RecordingServiceControlManager::SetFailureActions(
    SC_HANDLE service, const SERVICE_FAILURE_ACTIONSW& actions) {
  std::wstring details =
      L"reset=" + std::to_wstring(actions.dwResetPeriod) + L" reboot=" +
      (actions.lpRebootMsg ? actions.lpRebootMsg : L"") + L" command=" +
      (actions.lpCommand ? actions.lpCommand : L"") + L" actions=";
  for (DWORD i = 0; i < actions.cActions; ++i) {
    if (i > 0) details += L",";
    details +=
        std::to_wstring(static_cast<DWORD>(actions.lpsaActions[i].Type)) +
        L"/" + std::to_wstring(actions.lpsaActions[i].Delay);
  }
  return Record(service, L"SetFailureActions", details);
}

BOOL RecordingServiceControlManager::SetServiceSidType(SC_HANDLE service,
                                                       DWORD sid_type) {
  return Record(service, L"SetServiceSidType", std::to_wstring(sid_type));
}

BOOL RecordingServiceControlManager::SetTriggerInfo(
    SC_HANDLE service, const ServiceTriggerInfo& info) {
  return Record(service, L"SetTriggerInfo", TriggerInfoText(info));
}

}  // namespace kit::test_support
