#include "installer/util/service_item/install_service_work_item_impl_win.h"

#include <string_view>
#include <utility>

#include "absl/strings/str_format.h"
#include "installer/util/work_items/registry_util_win.h"
#include "kit/histograms.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/guid_string.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

constexpr DWORD kServiceAccess =
    DELETE | SERVICE_QUERY_CONFIG | SERVICE_CHANGE_CONFIG;
constexpr DWORD kQueryBufferSize = 8192;
// The services the installed services need: the RPC subsystem.
constexpr wchar_t kDependencies[] = L"RPCSS\0";
// The class of the Automation marshaler, which marshals the interfaces.
constexpr wchar_t kProxyStubClsid[] = L"{00020424-0000-0000-C000-000000000046}";

std::wstring ClassesKey(std::wstring_view kind, const GUID& guid) {
  return L"Software\\Classes\\" + std::wstring(kind) + L"\\" +
         kit::GuidToString(guid);
}

// Records the Win32 result of one Service Control Manager call without
// disturbing the thread's last error.
void RecordScmResult(const char* operation, bool succeeded) {
  const DWORD error = succeeded ? ERROR_SUCCESS : ::GetLastError();
  kit::RecordSparseHistogram(
      absl::StrFormat("Setup.Install.SCM.%s.Result", operation),
      static_cast<int32_t>(error));
  ::SetLastError(error);
}

bool HasConfigChanges(const InstallServiceWorkItemImpl::ServiceConfig& config) {
  return config.type != SERVICE_NO_CHANGE ||
         config.start_type != SERVICE_NO_CHANGE ||
         config.error_control != SERVICE_NO_CHANGE ||
         !config.cmd_line.empty() || !config.dependencies.empty() ||
         !config.display_name.empty();
}

}  // namespace

bool IsAllZeroGuid(const GUID& guid) { return guid == GUID{}; }

bool InstallServiceWorkItemImpl::ServiceConfig::Equals(
    const ServiceConfig& other) const {
  return type == other.type && start_type == other.start_type &&
         error_control == other.error_control && cmd_line == other.cmd_line &&
         dependencies == other.dependencies &&
         display_name == other.display_name;
}

InstallServiceWorkItemImpl::InstallServiceWorkItemImpl(
    const std::wstring& service_name, const std::wstring& display_name,
    const std::wstring& description, DWORD start_type,
    const kit::CommandLineArgs& service_cmd_line,
    const kit::CommandLineArgs& com_service_cmd_line,
    const std::wstring& registry_path, const std::vector<GUID>& clsids,
    const std::vector<GUID>& iids, const std::vector<GUID>& iids_to_unregister,
    std::unique_ptr<kit::ServiceControlManager> scm)
    : scm_(std::move(scm)),
      com_registration_items_(WorkItem::CreateWorkItemList()),
      service_name_(service_name),
      display_name_(display_name),
      description_(description),
      start_type_(start_type),
      service_cmd_line_(service_cmd_line),
      com_service_cmd_line_(com_service_cmd_line),
      registry_path_(registry_path),
      clsids_(clsids),
      iids_(iids),
      iids_to_unregister_(iids_to_unregister),
      scm_handle_(scm_.get()),
      service_handle_(scm_.get()) {}

InstallServiceWorkItemImpl::~InstallServiceWorkItemImpl() = default;

bool InstallServiceWorkItemImpl::DoImpl() {
  return InstallService() && RegisterComServer();
}

bool InstallServiceWorkItemImpl::InstallService() {
  scm_handle_.reset(
      OpenManager(SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE));
  if (!scm_handle_.is_valid()) {
    PLOG(ERROR) << "::OpenSCManager Failed";
    return false;
  }
  if (OpenExistingService()) {
    if (UpgradeService()) return true;
    LOG(ERROR) << "Failed to upgrade service " << GetCurrentServiceName();
  } else {
    VPLOG(1) << "Attempting to install new service following failure to open";
    if (InstallNewService()) return true;
    PLOG(ERROR) << "Failed to install service " << GetCurrentServiceName();
  }

  // The service cannot be used under its current name: install it under a
  // new one.
  previous_service_name_ = GetCurrentServiceName();
  if (!SetCurrentServiceName(GenerateVersionedServiceName())) {
    PLOG(ERROR) << "Failed to create and set unique service name";
  }
  kit::ServiceHandle old_service(scm_.get(), service_handle_.release());
  if (!InstallNewService()) {
    PLOG(ERROR) << "Failed to install service with new name "
                << GetCurrentServiceName();
    // The new name names no service: keep pointing at the old one.
    SetCurrentServiceName(previous_service_name_);
    return false;
  }
  // Rollback can bring the old service back only from its configuration:
  // without one, the old service stays.
  if (old_service.is_valid() && !original_service_config_.is_valid) {
    ReadServiceConfig(old_service.get(), &original_service_config_);
  }
  if (!original_service_config_.is_valid ||
      !DeleteServiceByHandle(old_service.release())) {
    old_service_left_ = true;
  }
  return true;
}

bool InstallServiceWorkItemImpl::OpenExistingService() {
  service_handle_.reset(
      OpenServiceByName(GetCurrentServiceName(), kServiceAccess));
  return service_handle_.is_valid();
}

bool InstallServiceWorkItemImpl::UpgradeService() {
  ServiceConfig current;
  if (!ReadServiceConfig(service_handle_.get(), &current)) return false;
  ServiceConfig upgrade = MakeUpgradeConfig(current);
  bool result;
  if (HasConfigChanges(upgrade)) {
    original_service_config_ = current;
    result = ApplyServiceConfig(upgrade);
    if (result) rollback_existing_service_ = true;
  } else {
    upgrade.display_name = current.display_name;
    result = ApplyServiceConfig(upgrade);
  }
  SetServiceDescription();
  return result;
}

bool InstallServiceWorkItemImpl::InstallNewService() {
  if (!CreateServiceWithConfig(MakeDesiredConfig())) return false;
  rollback_new_service_ = true;
  SetServiceDescription();
  return true;
}

bool InstallServiceWorkItemImpl::CreateServiceWithConfig(
    const ServiceConfig& config) {
  const std::wstring name = GetCurrentServiceName();
  SC_HANDLE service = scm_->Create(
      scm_handle_.get(), name.c_str(),
      config.display_name.empty() ? nullptr : config.display_name.c_str(),
      kServiceAccess, config.type, config.start_type, config.error_control,
      config.cmd_line.c_str(),
      config.dependencies.empty() ? nullptr : config.dependencies.data());
  RecordScmResult("CreateService", service != nullptr);
  if (!service) {
    PLOG(WARNING) << "Failed to create service " << name;
    return false;
  }
  service_handle_.reset(service);
  return true;
}

bool InstallServiceWorkItemImpl::ReadServiceConfig(SC_HANDLE service,
                                                   ServiceConfig* config) {
  std::vector<uint8_t> buffer(kQueryBufferSize, 0);
  auto* query = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
  DWORD needed = 0;
  const BOOL ok = scm_->QueryConfig(service, query, kQueryBufferSize, &needed);
  RecordScmResult("QueryServiceConfig", ok);
  if (!ok) {
    PLOG(ERROR) << "QueryServiceConfig failed " << GetCurrentServiceName();
    return false;
  }
  ServiceConfig result;
  result.is_valid = true;
  result.type = query->dwServiceType;
  result.start_type = query->dwStartType;
  result.error_control = query->dwErrorControl;
  if (query->lpBinaryPathName) result.cmd_line = query->lpBinaryPathName;
  if (query->lpDisplayName) result.display_name = query->lpDisplayName;
  const wchar_t* list = query->lpDependencies;
  if (list && *list) {
    const wchar_t* end = list;
    while (*end) end += wcslen(end) + 1;
    result.dependencies.assign(list, end + 1);
  } else {
    result.dependencies.assign(1, L'\0');
  }
  *config = std::move(result);
  return true;
}

bool InstallServiceWorkItemImpl::ApplyServiceConfig(
    const ServiceConfig& config) {
  const BOOL ok = scm_->ChangeConfig(
      service_handle_.get(), config.type, config.start_type,
      config.error_control,
      config.cmd_line.empty() ? nullptr : config.cmd_line.c_str(),
      config.dependencies.empty() ? nullptr : config.dependencies.data(),
      config.display_name.empty() ? nullptr : config.display_name.c_str());
  RecordScmResult("ChangeServiceConfig", ok);
  if (!ok) {
    PLOG(WARNING) << "Failed to change service config "
                  << GetCurrentServiceName();
  }
  return ok;
}

void InstallServiceWorkItemImpl::SetServiceDescription() {
  if (description_.empty()) return;
  const BOOL ok =
      scm_->SetDescription(service_handle_.get(), description_.c_str());
  RecordScmResult("ChangeServiceConfig2", ok);
  if (!ok) {
    PLOG(WARNING) << "Failed to set service description: "
                  << GetCurrentServiceName() << ": " << description_;
  }
}

bool InstallServiceWorkItemImpl::DeleteServiceByHandle(SC_HANDLE handle) {
  kit::ServiceHandle service(scm_.get(), handle);
  if (!service.is_valid()) return false;
  const BOOL ok = scm_->Delete(service.get());
  RecordScmResult("DeleteService", ok);
  if (ok) return true;
  const DWORD error = ::GetLastError();
  PLOG(WARNING) << "DeleteService failed " << GetCurrentServiceName();
  // A service already marked for deletion goes when its last handle closes.
  return error == ERROR_SERVICE_MARKED_FOR_DELETE;
}

std::wstring InstallServiceWorkItemImpl::GetCurrentServiceName() const {
  kit::RegistryKey key(HKEY_LOCAL_MACHINE, registry_path_,
                       KEY_QUERY_VALUE | KEY_WOW64_32KEY);
  std::wstring name;
  if (key.Valid() && key.ReadValue(service_name_, &name) == ERROR_SUCCESS &&
      !name.empty()) {
    return name;
  }
  return service_name_;
}

bool InstallServiceWorkItemImpl::SetCurrentServiceName(
    const std::wstring& name) {
  kit::RegistryKey key;
  LONG result = key.Create(HKEY_LOCAL_MACHINE, registry_path_,
                           KEY_SET_VALUE | KEY_WOW64_32KEY);
  if (result != ERROR_SUCCESS) {
    ::SetLastError(result);
    PLOG(ERROR) << "key.Open failed";
    return false;
  }
  result = key.WriteValue(service_name_, name);
  if (result != ERROR_SUCCESS) {
    ::SetLastError(result);
    PLOG(ERROR) << "key.WriteValue failed";
    return false;
  }
  return true;
}

bool InstallServiceWorkItemImpl::RegisterComServer() {
  WorkItemList& list = *com_registration_items_;
  const HKEY root = HKEY_LOCAL_MACHINE;
  constexpr REGSAM kDefaultView = 0;
  constexpr REGSAM kViews[] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};

  for (const GUID& iid : iids_to_unregister_) {
    if (IsAllZeroGuid(iid)) continue;
    const std::wstring interface_key = ClassesKey(L"Interface", iid);
    for (REGSAM view : kViews) {
      list.AddDeleteRegKeyWorkItem(root, interface_key, view);
    }
    list.AddDeleteRegKeyWorkItem(root, ClassesKey(L"TypeLib", iid),
                                 kDefaultView);
  }

  const std::wstring service_name = GetCurrentServiceName();
  const std::wstring parameters = com_service_cmd_line_.ArgumentsToString();
  for (const GUID& clsid : clsids_) {
    if (IsAllZeroGuid(clsid)) continue;
    const std::wstring clsid_string = kit::GuidToString(clsid);
    const std::wstring clsid_key = ClassesKey(L"CLSID", clsid);
    const std::wstring appid_key = ClassesKey(L"AppID", clsid);
    list.AddCreateRegKeyWorkItem(root, clsid_key, kDefaultView);
    list.AddSetRegStringValueWorkItem(root, clsid_key, kDefaultView, L"AppID",
                                      clsid_string, true);
    list.AddCreateRegKeyWorkItem(root, appid_key, kDefaultView);
    list.AddSetRegStringValueWorkItem(root, appid_key, kDefaultView,
                                      L"LocalService", service_name, true);
    if (parameters.empty()) {
      list.AddDeleteRegValueWorkItem(root, appid_key, kDefaultView,
                                     L"ServiceParameters");
    } else {
      list.AddSetRegStringValueWorkItem(root, appid_key, kDefaultView,
                                        L"ServiceParameters", parameters, true);
    }
  }

  const std::wstring program = service_cmd_line_.program();
  for (const GUID& iid : iids_) {
    if (IsAllZeroGuid(iid)) continue;
    const std::wstring iid_string = kit::GuidToString(iid);
    const std::wstring interface_key = ClassesKey(L"Interface", iid);
    for (REGSAM view : kViews) {
      const std::wstring proxy_key = interface_key + L"\\ProxyStubClsid32";
      list.AddCreateRegKeyWorkItem(root, proxy_key, view);
      list.AddSetRegStringValueWorkItem(root, proxy_key, view, L"",
                                        kProxyStubClsid, true);
      const std::wstring typelib_key = interface_key + L"\\TypeLib";
      list.AddCreateRegKeyWorkItem(root, typelib_key, view);
      list.AddSetRegStringValueWorkItem(root, typelib_key, view, L"",
                                        iid_string, true);
      list.AddSetRegStringValueWorkItem(root, typelib_key, view, L"Version",
                                        L"1.0", true);
      list.AddSetRegStringValueWorkItem(root, interface_key, view, L"",
                                        L"Interface " + iid_string, true);
    }
    const std::wstring version_key = ClassesKey(L"TypeLib", iid) + L"\\1.0";
    for (const wchar_t* platform : {L"\\0\\win32", L"\\0\\win64"}) {
      const std::wstring platform_key = version_key + platform;
      list.AddCreateRegKeyWorkItem(root, platform_key, kDefaultView);
      list.AddSetRegStringValueWorkItem(root, platform_key, kDefaultView, L"",
                                        program, true);
    }
    list.AddSetRegStringValueWorkItem(root, version_key, kDefaultView, L"",
                                      L"TypeLib for Interface " + iid_string,
                                      true);
  }
  return list.Do();
}

void InstallServiceWorkItemImpl::PointAppIdsAtCurrentService() {
  const std::wstring service_name = GetCurrentServiceName();
  for (const GUID& clsid : clsids_) {
    // Only a class served by the deleted service follows it; one that had
    // no AppID, or another server, before the install keeps what it has.
    kit::RegistryKey key(HKEY_LOCAL_MACHINE, ClassesKey(L"AppID", clsid),
                         KEY_QUERY_VALUE | KEY_SET_VALUE);
    std::wstring served_by;
    if (!key.Valid() ||
        key.ReadValue(L"LocalService", &served_by) != ERROR_SUCCESS ||
        served_by != previous_service_name_) {
      continue;
    }
    const LONG result = key.WriteValue(L"LocalService", service_name);
    if (result != ERROR_SUCCESS) {
      LOG(ERROR) << "Failed to point the AppID of " << kit::GuidToString(clsid)
                 << " at " << service_name << ", error: " << result;
    }
  }
}

void InstallServiceWorkItemImpl::RollbackImpl() {
  com_registration_items_->Rollback();
  if (rollback_existing_service_) {
    ApplyServiceConfig(original_service_config_);
    return;
  }
  if (!rollback_new_service_) return;
  DeleteServiceByHandle(service_handle_.release());
  if (previous_service_name_.empty()) return;
  if (old_service_left_) {
    if (!SetCurrentServiceName(previous_service_name_)) {
      PLOG(ERROR) << "Failed to restore service name to "
                  << previous_service_name_;
    }
    return;
  }
  // The old service was deleted: bring it back under a fresh name, and make
  // COM and the recorded name follow it (the registration rolled back above
  // names the deleted service).
  if (!SetCurrentServiceName(GenerateVersionedServiceName())) {
    PLOG(ERROR) << "Failed to create and set unique service name";
  }
  if (CreateServiceWithConfig(original_service_config_)) {
    PointAppIdsAtCurrentService();
  }
}

bool InstallServiceWorkItemImpl::DeleteServiceAndRegistration() {
  const HKEY root = HKEY_LOCAL_MACHINE;
  for (const GUID& clsid : clsids_) {
    if (IsAllZeroGuid(clsid)) continue;
    DeleteRegistryKey(root, ClassesKey(L"CLSID", clsid), 0);
    DeleteRegistryKey(root, ClassesKey(L"AppID", clsid), 0);
  }
  for (const GUID& iid : iids_) {
    if (IsAllZeroGuid(iid)) continue;
    DeleteRegistryKey(root, ClassesKey(L"Interface", iid), KEY_WOW64_32KEY);
    DeleteRegistryKey(root, ClassesKey(L"Interface", iid), KEY_WOW64_64KEY);
    DeleteRegistryKey(root, ClassesKey(L"TypeLib", iid), 0);
  }

  scm_handle_.reset(OpenManager(SC_MANAGER_CONNECT));
  if (!scm_handle_.is_valid()) return false;
  if (!OpenExistingService()) return false;
  if (!DeleteServiceByHandle(service_handle_.release())) return false;

  kit::RegistryKey key;
  LONG result = key.Open(HKEY_LOCAL_MACHINE, registry_path_,
                         KEY_SET_VALUE | KEY_WOW64_32KEY);
  if (result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND) {
    return true;
  }
  if (result != ERROR_SUCCESS) return false;
  result = key.DeleteValue(service_name_);
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND ||
         result == ERROR_PATH_NOT_FOUND;
}

bool InstallServiceWorkItemImpl::ServiceExists() {
  scm_handle_.reset(OpenManager(SC_MANAGER_CONNECT));
  if (!scm_handle_.is_valid()) return false;
  service_handle_.reset(
      OpenServiceByName(GetCurrentServiceName(), SERVICE_QUERY_STATUS));
  return service_handle_.is_valid();
}

InstallServiceWorkItemImpl::ServiceConfig
InstallServiceWorkItemImpl::MakeDesiredConfig() const {
  ServiceConfig config;
  config.is_valid = true;
  config.type = SERVICE_WIN32_OWN_PROCESS;
  config.start_type = start_type_;
  config.error_control = SERVICE_ERROR_NORMAL;
  // The program is quoted, so that a path with blanks under
  // "Program Files" cannot be taken for another program.
  config.cmd_line = service_cmd_line_.ToString();
  config.dependencies.assign(std::begin(kDependencies),
                             std::end(kDependencies));
  config.display_name = MakeDisplayName();
  return config;
}

InstallServiceWorkItemImpl::ServiceConfig
InstallServiceWorkItemImpl::MakeUpgradeConfig(
    const ServiceConfig& current) const {
  ServiceConfig config = MakeDesiredConfig();
  if (config.type == current.type) config.type = SERVICE_NO_CHANGE;
  if (config.start_type == current.start_type) {
    config.start_type = SERVICE_NO_CHANGE;
  }
  if (config.error_control == current.error_control) {
    config.error_control = SERVICE_NO_CHANGE;
  }
  if (config.cmd_line == current.cmd_line) config.cmd_line.clear();
  if (config.dependencies == current.dependencies) {
    config.dependencies.clear();
  }
  if (config.display_name == current.display_name) {
    config.display_name.clear();
  }
  return config;
}

std::wstring InstallServiceWorkItemImpl::MakeDisplayName() const {
  return display_name_ + L" (" + GetCurrentServiceName() + L")";
}

std::wstring InstallServiceWorkItemImpl::GenerateVersionedServiceName() const {
  FILETIME now = {};
  ::GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER time;
  time.LowPart = now.dwLowDateTime;
  time.HighPart = now.dwHighDateTime;
  const std::wstring current = GetCurrentServiceName();
  for (;; ++time.QuadPart) {
    std::wstring name =
        service_name_ + kit::ASCIIToWide(absl::StrFormat(
                            "%lx%lx", static_cast<unsigned long>(time.HighPart),
                            static_cast<unsigned long>(time.LowPart)));
    // Two names made within one tick of the clock would be the same, and
    // the service under the current name may still be marked for deletion.
    if (name != current) return name;
  }
}

SC_HANDLE InstallServiceWorkItemImpl::OpenManager(DWORD access) {
  SC_HANDLE handle = scm_->OpenManager(access);
  RecordScmResult("OpenSCManager", handle != nullptr);
  return handle;
}

SC_HANDLE InstallServiceWorkItemImpl::OpenServiceByName(
    const std::wstring& name, DWORD access) {
  SC_HANDLE handle =
      scm_->OpenExisting(scm_handle_.get(), name.c_str(), access);
  RecordScmResult("OpenService", handle != nullptr);
  return handle;
}

}  // namespace installer
