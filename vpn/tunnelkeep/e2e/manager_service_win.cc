#include "vpn/tunnelkeep/e2e/manager_service_win.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_details_win.h"
#include "installer/util/service_item/install_service_work_item_win.h"
#include "kit/command_line_args.h"
#include "kit/logging.h"
#include "kit/win/service_control_manager.h"
#include "vpn/common/vpn_service_identity.h"

namespace vpn::test_support {
namespace {

// Where the item records the service's current name: the test's own.
constexpr wchar_t kRegistryPath[] = L"Software\\KestravTest\\TunnelkeepE2e";

std::vector<GUID> ManagerIids() {
  return {kWireguardManagerIid, kWireguardManager2Iid};
}

}  // namespace

ManagerService::ManagerService(std::wstring program,
                               const std::wstring& log_file) {
  // The path as the program reads its own, from which it derives its names.
  std::replace(program.begin(), program.end(), L'/', L'\\');
  install_modes::SetInstallDetails(install_modes::MakeInstallDetails(program));
  service_name_ = GetWireguardServiceName();
  clsid_ = GetWireguardServiceClsid();
  // What an earlier run that ended abruptly left.
  Remove();

  kit::CommandLineArgs command_line(program);
  command_line.AppendSwitch("log-file", log_file);
  installer::InstallServiceWorkItem item(
      service_name_, GetWireguardServiceDisplayName(),
      L"The VPN manager, for an end-to-end test", SERVICE_DEMAND_START,
      command_line, command_line, kRegistryPath, {clsid_}, ManagerIids(), {});
  registered_ = item.Do();
}

ManagerService::~ManagerService() {
  if (const auto status = QueryStatus();
      status && status->dwCurrentState != SERVICE_STOPPED) {
    const std::unique_ptr<kit::ServiceControlManager> scm =
        kit::CreateSystemServiceControlManager();
    kit::ServiceHandle manager(scm.get(), scm->OpenManager(SC_MANAGER_CONNECT));
    kit::ServiceHandle service(
        scm.get(),
        scm->OpenExisting(manager.get(), service_name_.c_str(), SERVICE_STOP));
    SERVICE_STATUS stop_status;
    scm->Control(service.get(), SERVICE_CONTROL_STOP, &stop_status);
    WaitUntilStopped(5000);
  }
  Remove();
}

void ManagerService::Remove() const {
  installer::InstallServiceWorkItem::DeleteService(service_name_, kRegistryPath,
                                                   {clsid_}, ManagerIids());
}

std::optional<SERVICE_STATUS_PROCESS> ManagerService::QueryStatus() const {
  const std::unique_ptr<kit::ServiceControlManager> scm =
      kit::CreateSystemServiceControlManager();
  kit::ServiceHandle manager(scm.get(), scm->OpenManager(SC_MANAGER_CONNECT));
  kit::ServiceHandle service(
      scm.get(), scm->OpenExisting(manager.get(), service_name_.c_str(),
                                   SERVICE_QUERY_STATUS));
  SERVICE_STATUS_PROCESS status;
  if (!service.is_valid() || !scm->QueryStatus(service.get(), &status)) {
    return std::nullopt;
  }
  return status;
}

std::optional<SERVICE_STATUS_PROCESS> ManagerService::WaitUntilStopped(
    DWORD limit_ms) const {
  constexpr DWORD kStepMs = 20;
  std::optional<SERVICE_STATUS_PROCESS> status = QueryStatus();
  for (DWORD waited = 0;
       status && status->dwCurrentState != SERVICE_STOPPED && waited < limit_ms;
       waited += kStepMs) {
    ::Sleep(kStepMs);
    status = QueryStatus();
  }
  return status;
}

}  // namespace vpn::test_support
