#include "installer/setup/vpn_services/vpn_helper_service_win.h"

#include <cstdint>
#include <memory>

#include "installer/setup/vpn_services/service_open_win.h"
#include "installer/setup/vpn_services/service_stop_win.h"
#include "installer/util/service_item/install_service_work_item_win.h"
#include "kit/command_line_args.h"
#include "kit/logging.h"
#include "kit/win/service_control_manager.h"
#include "vpn/common/vpn_helper_service_names.h"
#include "vpn/common/windows_service_utils_win.h"

namespace installer {
namespace {

constexpr wchar_t kHelperExe[] = L"netwarden.exe";
// The provider GUID of the RAS connection events that the custom trigger
// listens to.
constexpr GUID kRasConnectionEventProvider = {
    0xFBCFAC3F,
    0x8459,
    0x419F,
    {0x8E, 0x48, 0x1F, 0x0B, 0x49, 0xCD, 0xB8, 0x5E}};

}  // namespace

kit::PathName GetVpnHelperServiceExecutablePath(
    const kit::PathName& version_dir) {
  return version_dir.Append(kHelperExe);
}

std::vector<BYTE> VpnConnectionTriggerData(const std::wstring& entry_name) {
  std::vector<BYTE> data((entry_name.size() + 1) * sizeof(wchar_t), 0);
  for (size_t i = 0; i < entry_name.size(); ++i) {
    const auto unit = static_cast<uint16_t>(entry_name[i]);
    data[2 * i] = static_cast<BYTE>(unit & 0xFF);
    data[2 * i + 1] = static_cast<BYTE>(unit >> 8);
  }
  return data;
}

bool InstallVpnHelperService(const kit::PathName& version_dir) {
  const std::wstring name = vpn::GetVpnHelperServiceName();
  InstallServiceWorkItem item(
      name, vpn::GetVpnHelperServiceDisplayName(),
      vpn::GetVpnHelperServiceDescription(), SERVICE_DEMAND_START,
      kit::CommandLineArgs(
          GetVpnHelperServiceExecutablePath(version_dir).value()),
      kit::CommandLineArgs(), vpn::GetVpnHelperServiceStoragePath(), {}, {}, {},
      kit::NewServiceControlManager());
  item.set_best_effort(true);
  item.set_rollback_enabled(false);
  item.Do();

  std::vector<BYTE> trigger_data =
      VpnConnectionTriggerData(vpn::GetVpnEntryNameWide());
  const std::unique_ptr<kit::ServiceControlManager> scm =
      kit::NewServiceControlManager();
  kit::ServiceHandle manager(scm.get());
  kit::ServiceHandle service(scm.get());
  if (!OpenServiceToConfigure(*scm, name, SC_MANAGER_CONNECT, &manager,
                              &service)) {
    return false;
  }
  if (!vpn::SetServiceFailActions(*scm, service.get())) {
    VLOG(1) << "SetServiceFailureActions failed:" << std::hex
            << static_cast<uint32_t>(vpn::HResultFromLastError());
    return false;
  }
  GUID subtype = kRasConnectionEventProvider;
  kit::ServiceTriggerDataItem data_item = {
      SERVICE_TRIGGER_DATA_TYPE_STRING, static_cast<DWORD>(trigger_data.size()),
      trigger_data.data()};
  kit::ServiceTrigger trigger = {SERVICE_TRIGGER_TYPE_CUSTOM,
                                 kit::kServiceTriggerActionServiceStart,
                                 &subtype, 1, &data_item};
  const kit::ServiceTriggerInfo info = {1, &trigger, nullptr};
  if (!scm->SetTriggerInfo(service.get(), info)) {
    VLOG(1) << "SetServiceTriggerForVPNConnection failed:" << std::hex
            << static_cast<uint32_t>(vpn::HResultFromLastError());
    return false;
  }
  return true;
}

bool IsVpnHelperServiceInstalled() {
  const std::unique_ptr<kit::ServiceControlManager> scm =
      kit::NewServiceControlManager();
  return vpn::GetWindowsServiceStatus(*scm, vpn::GetVpnHelperServiceName())
      .has_value();
}

bool UninstallVpnHelperService() {
  const std::wstring name = vpn::GetVpnHelperServiceName();
  {
    const std::unique_ptr<kit::ServiceControlManager> scm =
        kit::NewServiceControlManager();
    StopServiceIfRunning(*scm, name);
  }
  const bool deleted = InstallServiceWorkItem::DeleteService(
      name, vpn::GetVpnHelperServiceStoragePath(), {}, {},
      kit::NewServiceControlManager());
  if (!deleted) LOG(WARNING) << "Failed to delete " << name;
  return deleted;
}

}  // namespace installer
