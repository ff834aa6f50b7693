#include "installer/util/service_item/install_service_work_item_win.h"

#include <utility>

#include "installer/util/service_item/install_service_work_item_impl_win.h"
#include "kit/win/guid_string.h"
#include "kit/win/registry_key.h"

namespace installer {

InstallServiceWorkItem::InstallServiceWorkItem(
    const std::wstring& service_name, const std::wstring& display_name,
    const std::wstring& description, DWORD start_type,
    const kit::CommandLineArgs& service_cmd_line,
    const kit::CommandLineArgs& com_service_cmd_line,
    const std::wstring& registry_path, const std::vector<GUID>& clsids,
    const std::vector<GUID>& iids, const std::vector<GUID>& iids_to_unregister,
    std::unique_ptr<kit::ServiceControlManager> scm)
    : impl_(std::make_unique<InstallServiceWorkItemImpl>(
          service_name, display_name, description, start_type, service_cmd_line,
          com_service_cmd_line, registry_path, clsids, iids, iids_to_unregister,
          std::move(scm))) {}

InstallServiceWorkItem::~InstallServiceWorkItem() = default;

bool InstallServiceWorkItem::DoImpl() { return impl_->DoImpl(); }

void InstallServiceWorkItem::RollbackImpl() { impl_->RollbackImpl(); }

bool InstallServiceWorkItem::DeleteService(
    const std::wstring& service_name, const std::wstring& registry_path,
    const std::vector<GUID>& clsids, const std::vector<GUID>& iids,
    std::unique_ptr<kit::ServiceControlManager> scm) {
  InstallServiceWorkItemImpl impl(
      service_name, L"", L"", SERVICE_DISABLED, kit::CommandLineArgs(),
      kit::CommandLineArgs(), registry_path, clsids, iids, {}, std::move(scm));
  return impl.DeleteServiceAndRegistration();
}

LONG InstallServiceWorkItem::QueryAppIdLocalService(const GUID& clsid) {
  kit::RegistryKey key;
  const LONG result =
      key.Open(HKEY_LOCAL_MACHINE,
               L"Software\\Classes\\AppID\\" + kit::GuidToString(clsid),
               KEY_QUERY_VALUE);
  if (result != ERROR_SUCCESS) return result;
  // The value's presence is what counts, whatever its type.
  return key.ReadValue(L"LocalService", nullptr, nullptr, nullptr);
}

bool IsComServiceInstalled(const GUID& clsid, const std::wstring& service_name,
                           const std::wstring& registry_path,
                           std::unique_ptr<kit::ServiceControlManager> scm) {
  if (!IsAllZeroGuid(clsid)) {
    return InstallServiceWorkItem::QueryAppIdLocalService(clsid) ==
           ERROR_SUCCESS;
  }
  if (service_name.empty()) return false;
  InstallServiceWorkItemImpl impl(
      service_name, L"", L"", SERVICE_DISABLED, kit::CommandLineArgs(),
      kit::CommandLineArgs(), registry_path, {}, {}, {}, std::move(scm));
  return impl.ServiceExists();
}

}  // namespace installer
