#include "vpn/tunnelkeep/e2e/manager_service_win.h"

#include <objbase.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_details_win.h"
#include "installer/util/service_item/install_service_work_item_win.h"
#include "kit/command_line_args.h"
#include "kit/logging.h"
#include "kit/win/registry_key.h"
#include "kit/win/service_control_manager.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/vpn_service_storage_win.h"

namespace vpn::test_support {
namespace {

// Both, in the order setup registers them.
std::vector<GUID> ManagerIids() {
  return {kWireguardManagerIid, kWireguardManager2Iid};
}

constexpr DWORD kPollMs = 10;

std::optional<SERVICE_STATUS_PROCESS> QueryServiceStatus(
    const std::wstring& name) {
  const std::unique_ptr<kit::ServiceControlManager> scm =
      kit::CreateSystemServiceControlManager();
  kit::ServiceHandle manager(scm.get(), scm->OpenManager(SC_MANAGER_CONNECT));
  kit::ServiceHandle service(
      scm.get(),
      scm->OpenExisting(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
  SERVICE_STATUS_PROCESS status;
  if (!service.is_valid() || !scm->QueryStatus(service.get(), &status)) {
    return std::nullopt;
  }
  return status;
}

// Stops the service `name` if it runs, waiting up to 5 s, and deletes it.
void StopAndDelete(const std::wstring& name) {
  const std::unique_ptr<kit::ServiceControlManager> scm =
      kit::CreateSystemServiceControlManager();
  kit::ServiceHandle manager(scm.get(), scm->OpenManager(SC_MANAGER_CONNECT));
  kit::ServiceHandle service(
      scm.get(),
      scm->OpenExisting(manager.get(), name.c_str(),
                        SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE));
  if (!service.is_valid()) return;
  SERVICE_STATUS stop_status;
  scm->Control(service.get(), SERVICE_CONTROL_STOP, &stop_status);
  SERVICE_STATUS_PROCESS status;
  for (DWORD waited = 0;
       waited < 5000 && scm->QueryStatus(service.get(), &status) &&
       status.dwCurrentState != SERVICE_STOPPED;
       waited += kPollMs) {
    ::Sleep(kPollMs);
  }
  scm->Delete(service.get());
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
  if (!log_file.empty()) command_line.AppendSwitch("log-file", log_file);
  installer::InstallServiceWorkItem item(
      service_name_, GetWireguardServiceDisplayName(),
      L"WireGuard client code for Orvane VPN", SERVICE_DEMAND_START,
      command_line, command_line, GetVpnStorageKeyPath(), {clsid_},
      ManagerIids(), {});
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
  StopAndDelete(GetWireguardTunnelServiceName());
  installer::InstallServiceWorkItem::DeleteService(
      service_name_, GetVpnStorageKeyPath(), {clsid_}, ManagerIids());
  kit::RegistryKey storage;
  if (storage.Open(HKEY_LOCAL_MACHINE, GetVpnStorageKeyPath(),
                   KEY_ALL_ACCESS | KEY_WOW64_64KEY) == ERROR_SUCCESS) {
    storage.DeleteKeyAndSubkeys();
  }
}

IOrvaneVpnWireguardManager2* ManagerService::CreateManager() const {
  IOrvaneVpnWireguardManager2* manager = nullptr;
  if (FAILED(::CoCreateInstance(clsid_, nullptr, CLSCTX_LOCAL_SERVER,
                                kWireguardManager2Iid,
                                reinterpret_cast<void**>(&manager)))) {
    return nullptr;
  }
  return manager;
}

std::optional<SERVICE_STATUS_PROCESS> ManagerService::QueryStatus() const {
  return QueryServiceStatus(service_name_);
}

std::optional<SERVICE_STATUS_PROCESS> ManagerService::QueryTunnelStatus()
    const {
  return QueryServiceStatus(GetWireguardTunnelServiceName());
}

bool ManagerService::WaitForTunnel(DWORD state, DWORD limit_ms) const {
  for (DWORD waited = 0;; waited += kPollMs) {
    const std::optional<SERVICE_STATUS_PROCESS> status = QueryTunnelStatus();
    if (status ? status->dwCurrentState == state : state == 0) return true;
    if (waited >= limit_ms) return false;
    ::Sleep(kPollMs);
  }
}

std::optional<SERVICE_STATUS_PROCESS> ManagerService::WaitUntilStopped(
    DWORD limit_ms) const {
  std::optional<SERVICE_STATUS_PROCESS> status = QueryStatus();
  for (DWORD waited = 0;
       status && status->dwCurrentState != SERVICE_STOPPED && waited < limit_ms;
       waited += kPollMs) {
    ::Sleep(kPollMs);
    status = QueryStatus();
  }
  return status;
}

}  // namespace vpn::test_support
