#ifndef INSTALLER_UTIL_SERVICE_ITEM_INSTALL_SERVICE_WORK_ITEM_WIN_H_
#define INSTALLER_UTIL_SERVICE_ITEM_INSTALL_SERVICE_WORK_ITEM_WIN_H_

// The work item that installs or upgrades a Windows service that serves COM
// classes, and the removal of such a service.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/util/work_items/work_item_win.h"
#include "kit/command_line_args.h"
#include "kit/win/service_control_manager.h"

namespace installer {

class InstallServiceWorkItemImpl;

// Installs or upgrades a LocalSystem Windows service and registers it as the
// local server of COM classes (AppID "LocalService", proxy/stub and type
// library keys), as one transactional step. A service that cannot be changed
// in place is installed under a new, versioned name recorded in the registry
// under HKLM\<registry path> (32-bit view), in a value named after the
// service. Rollback restores the previous service and registration as far as
// the Service Control Manager allows.
// An all-zero class or interface identifier stands for "none": it gets no
// COM keys, since those would be shared by every product that has none.
class InstallServiceWorkItem : public WorkItem {
 public:
  // `service_cmd_line` is what the service runs; only the switches and
  // arguments of `com_service_cmd_line` matter (they become the AppID's
  // "ServiceParameters"). The Interface and TypeLib keys of
  // `iids_to_unregister` are deleted first. The item makes its calls through
  // `scm`, the system's unless given, which must not be null.
  InstallServiceWorkItem(const std::wstring& service_name,
                         const std::wstring& display_name,
                         const std::wstring& description, DWORD start_type,
                         const kit::CommandLineArgs& service_cmd_line,
                         const kit::CommandLineArgs& com_service_cmd_line,
                         const std::wstring& registry_path,
                         const std::vector<GUID>& clsids,
                         const std::vector<GUID>& iids,
                         const std::vector<GUID>& iids_to_unregister,
                         std::unique_ptr<kit::ServiceControlManager> scm =
                             kit::CreateSystemServiceControlManager());
  ~InstallServiceWorkItem() override;

  // Removes the COM registration of `clsids` and `iids`, then the service
  // under its current name, then the recorded current name. An all-zero
  // identifier names no registration of this service, so its keys are left
  // alone (the item never writes them either). False when the
  // service could not be found or deleted, or the name not removed. Through
  // `scm`, as the item's own calls.
  static bool DeleteService(const std::wstring& service_name,
                            const std::wstring& registry_path,
                            const std::vector<GUID>& clsids,
                            const std::vector<GUID>& iids,
                            std::unique_ptr<kit::ServiceControlManager> scm =
                                kit::CreateSystemServiceControlManager());

  // The Win32 result of reading the "LocalService" value of `clsid`'s AppID
  // (0 when a service is registered for it).
  static LONG QueryAppIdLocalService(const GUID& clsid);

 protected:
  bool DoImpl() override;
  void RollbackImpl() override;

 private:
  std::unique_ptr<InstallServiceWorkItemImpl> impl_;
};

// Whether a COM class is served by a registered Windows service. An all-zero
// `clsid` is never registered, so for it the answer is whether the service
// `service_name` (under its current name recorded at `registry_path`) exists.
// The service is looked up through `scm`.
bool IsComServiceInstalled(const GUID& clsid,
                           const std::wstring& service_name = {},
                           const std::wstring& registry_path = {},
                           std::unique_ptr<kit::ServiceControlManager> scm =
                               kit::CreateSystemServiceControlManager());

}  // namespace installer

#endif  // INSTALLER_UTIL_SERVICE_ITEM_INSTALL_SERVICE_WORK_ITEM_WIN_H_
