#include "kit/testing/fake_service_control_manager.h"

#include <cwctype>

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

class ForwardingServiceControlManager : public ServiceControlManager {
 public:
  explicit ForwardingServiceControlManager(ServiceControlManager* target)
      : target_(target) {}
  SC_HANDLE OpenManager(DWORD access) override {
    return target_->OpenManager(access);
  }
  SC_HANDLE OpenExisting(SC_HANDLE manager, const wchar_t* name,
                         DWORD access) override {
    return target_->OpenExisting(manager, name, access);
  }
  SC_HANDLE Create(SC_HANDLE manager, const wchar_t* name,
                   const wchar_t* display_name, DWORD access,
                   DWORD service_type, DWORD start_type, DWORD error_control,
                   const wchar_t* binary_path,
                   const wchar_t* dependencies) override {
    return target_->Create(manager, name, display_name, access, service_type,
                           start_type, error_control, binary_path,
                           dependencies);
  }
  BOOL ChangeConfig(SC_HANDLE service, DWORD service_type, DWORD start_type,
                    DWORD error_control, const wchar_t* binary_path,
                    const wchar_t* dependencies,
                    const wchar_t* display_name) override {
    return target_->ChangeConfig(service, service_type, start_type,
                                 error_control, binary_path, dependencies,
                                 display_name);
  }
  BOOL SetDescription(SC_HANDLE service, const wchar_t* description) override {
    return target_->SetDescription(service, description);
  }
  BOOL QueryConfig(SC_HANDLE service, QUERY_SERVICE_CONFIGW* config,
                   DWORD buffer_size, DWORD* bytes_needed) override {
    return target_->QueryConfig(service, config, buffer_size, bytes_needed);
  }
  BOOL Delete(SC_HANDLE service) override { return target_->Delete(service); }
  BOOL Close(SC_HANDLE handle) override { return target_->Close(handle); }

 private:
  ServiceControlManager* target_;
};

}  // namespace

FakeServiceControlManager::FakeServiceControlManager() = default;

std::unique_ptr<ServiceControlManager> FakeServiceControlManager::NewClient() {
  return std::make_unique<ForwardingServiceControlManager>(this);
}

FakeServiceControlManager::~FakeServiceControlManager() = default;

void FakeServiceControlManager::Fail(Operation operation, DWORD error,
                                     bool always) {
  failures_[operation] = {error, always};
}

void FakeServiceControlManager::ClearFailures() { failures_.clear(); }

void FakeServiceControlManager::AddService(const std::wstring& name,
                                           const Service& service) {
  services_[KeyOf(name.c_str())] = service;
}

const FakeServiceControlManager::Service* FakeServiceControlManager::Find(
    const std::wstring& name) const {
  auto it = services_.find(KeyOf(name.c_str()));
  return it == services_.end() ? nullptr : &it->second;
}

bool FakeServiceControlManager::Injected(Operation operation) {
  auto it = failures_.find(operation);
  if (it == failures_.end()) return false;
  ::SetLastError(it->second.error);
  if (!it->second.always) failures_.erase(it);
  return true;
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
  if (Injected(Operation::kOpenManager)) return nullptr;
  return NewHandle(L"");
}

SC_HANDLE FakeServiceControlManager::OpenExisting(SC_HANDLE manager,
                                                  const wchar_t* name,
                                                  DWORD access) {
  if (Injected(Operation::kOpenService)) return nullptr;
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
  journal_.push_back(L"CreateService " + std::wstring(name));
  if (Injected(Operation::kCreateService)) return nullptr;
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
  std::wstring line = L"ChangeServiceConfig";
  if (service_type != SERVICE_NO_CHANGE) line += L" type";
  if (start_type != SERVICE_NO_CHANGE) line += L" start";
  if (error_control != SERVICE_NO_CHANGE) line += L" error";
  if (binary_path) line += L" path=" + std::wstring(binary_path);
  if (dependencies) line += L" dependencies";
  if (display_name) line += L" display=" + std::wstring(display_name);
  journal_.push_back(line);
  if (Injected(Operation::kChangeConfig)) return FALSE;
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
  journal_.push_back(L"SetDescription " + std::wstring(description));
  if (Injected(Operation::kSetDescription)) return FALSE;
  Service* service = ServiceOf(handle);
  if (!service) return FALSE;
  service->description = description;
  return TRUE;
}

BOOL FakeServiceControlManager::QueryConfig(SC_HANDLE handle,
                                            QUERY_SERVICE_CONFIGW* config,
                                            DWORD buffer_size,
                                            DWORD* bytes_needed) {
  if (Injected(Operation::kQueryConfig)) return FALSE;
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
  journal_.push_back(L"DeleteService");
  if (Injected(Operation::kDeleteService)) return FALSE;
  Service* service = ServiceOf(handle);
  if (!service) return FALSE;
  if (service->marked_for_delete)
    return FailWith(ERROR_SERVICE_MARKED_FOR_DELETE);
  service->marked_for_delete = true;
  return TRUE;
}

BOOL FakeServiceControlManager::Close(SC_HANDLE handle) {
  auto it = handles_.find(reinterpret_cast<uintptr_t>(handle));
  if (it == handles_.end()) return FailWith(ERROR_INVALID_HANDLE);
  const std::wstring key = it->second;
  handles_.erase(it);
  if (!key.empty()) RemoveIfUnreferenced(key);
  return TRUE;
}

}  // namespace kit::test_support
