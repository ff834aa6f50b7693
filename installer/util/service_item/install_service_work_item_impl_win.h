#ifndef INSTALLER_UTIL_SERVICE_ITEM_INSTALL_SERVICE_WORK_ITEM_IMPL_WIN_H_
#define INSTALLER_UTIL_SERVICE_ITEM_INSTALL_SERVICE_WORK_ITEM_IMPL_WIN_H_

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/util/work_items/work_item_list_win.h"
#include "kit/command_line_args.h"
#include "kit/win/service_control_manager.h"

namespace installer {

// Whether `guid` is {00000000-0000-0000-0000-000000000000}.
bool IsAllZeroGuid(const GUID& guid);

// The work behind InstallServiceWorkItem: the Service Control Manager steps,
// the current-name bookkeeping and the COM registration list.
class InstallServiceWorkItemImpl {
 public:
  // A desired, queried or to-be-applied service configuration. In an
  // upgrade configuration SERVICE_NO_CHANGE and empty texts leave a field as
  // it is.
  struct ServiceConfig {
    bool is_valid = false;
    DWORD type = SERVICE_NO_CHANGE;
    DWORD start_type = SERVICE_NO_CHANGE;
    DWORD error_control = SERVICE_NO_CHANGE;
    std::wstring cmd_line;
    // The double-NUL list, its last NUL included.
    std::vector<wchar_t> dependencies;
    std::wstring display_name;

    bool Equals(const ServiceConfig& other) const;
  };

  InstallServiceWorkItemImpl(const std::wstring& service_name,
                             const std::wstring& display_name,
                             const std::wstring& description, DWORD start_type,
                             const kit::CommandLineArgs& service_cmd_line,
                             const kit::CommandLineArgs& com_service_cmd_line,
                             const std::wstring& registry_path,
                             const std::vector<GUID>& clsids,
                             const std::vector<GUID>& iids,
                             const std::vector<GUID>& iids_to_unregister,
                             std::unique_ptr<kit::ServiceControlManager> scm);
  InstallServiceWorkItemImpl(const InstallServiceWorkItemImpl&) = delete;
  InstallServiceWorkItemImpl& operator=(const InstallServiceWorkItemImpl&) =
      delete;
  ~InstallServiceWorkItemImpl();

  bool DoImpl();
  void RollbackImpl();
  bool DeleteServiceAndRegistration();
  // Whether the service exists under its current name.
  bool ServiceExists();

  // The name the service is registered under now: the recorded value when
  // there is one, else the service name.
  std::wstring GetCurrentServiceName() const;

 private:
  bool InstallService();
  bool OpenExistingService();
  bool UpgradeService();
  bool InstallNewService();
  bool CreateServiceWithConfig(const ServiceConfig& config);
  bool ReadServiceConfig(SC_HANDLE service, ServiceConfig* config);
  bool ApplyServiceConfig(const ServiceConfig& config);
  void SetServiceDescription();
  bool DeleteServiceByHandle(SC_HANDLE handle);
  bool SetCurrentServiceName(const std::wstring& name);
  bool RegisterComServer();
  // Points the AppID of every class that the previous service served at the
  // service now current.
  void PointAppIdsAtCurrentService();

  ServiceConfig MakeDesiredConfig() const;
  ServiceConfig MakeUpgradeConfig(const ServiceConfig& current) const;
  std::wstring MakeDisplayName() const;
  std::wstring GenerateVersionedServiceName() const;

  // SCM calls that record their result.
  SC_HANDLE OpenManager(DWORD access);
  SC_HANDLE OpenServiceByName(const std::wstring& name, DWORD access);

  std::unique_ptr<kit::ServiceControlManager> scm_;
  std::unique_ptr<WorkItemList> com_registration_items_;
  std::wstring service_name_;
  std::wstring display_name_;
  std::wstring description_;
  DWORD start_type_;
  kit::CommandLineArgs service_cmd_line_;
  kit::CommandLineArgs com_service_cmd_line_;
  std::wstring registry_path_;
  std::vector<GUID> clsids_;
  std::vector<GUID> iids_;
  std::vector<GUID> iids_to_unregister_;
  kit::ServiceHandle scm_handle_;
  kit::ServiceHandle service_handle_;
  bool rollback_existing_service_ = false;
  bool rollback_new_service_ = false;
  ServiceConfig original_service_config_;
  std::wstring previous_service_name_;
  bool old_service_left_ = false;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_SERVICE_ITEM_INSTALL_SERVICE_WORK_ITEM_IMPL_WIN_H_
