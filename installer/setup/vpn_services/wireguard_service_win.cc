#include "installer/setup/vpn_services/wireguard_service_win.h"

#include <windows.h>

#include <cstdint>
#include <cwctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "installer/setup/vpn_services/service_open_win.h"
#include "installer/setup/vpn_services/service_stop_win.h"
#include "installer/util/service_item/install_service_work_item_win.h"
#include "kit/command_line_args.h"
#include "kit/logging.h"
#include "kit/win/file_util.h"
#include "kit/win/registry_key.h"
#include "kit/win/service_control_manager.h"
#include "vpn/common/tunnel_service_removal_win.h"
#include "vpn/common/user_session_commands_win.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/vpn_service_storage_win.h"
#include "vpn/common/windows_service_utils_win.h"

namespace installer {
namespace {

constexpr wchar_t kRunKeyPath[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kTraySwitch[] = "interactive";
// The directory inside which the tunnel service makes one directory per
// configuration it writes.
constexpr wchar_t kConfigParentName[] = L"OrvaneVpn";

bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::wstring GetWireguardServiceDescription() {
  return L"WireGuard client code for Orvane VPN";
}

kit::PathName GetWireguardServiceExecutablePath(
    const kit::PathName& version_dir) {
  return vpn::GetTunnelkeepPathInVersionDir(version_dir);
}

bool InstallWireguardService(const kit::PathName& version_dir) {
  const std::wstring name = vpn::GetWireguardServiceName();
  kit::CommandLineArgs service_command(
      GetWireguardServiceExecutablePath(version_dir).value());
  InstallServiceWorkItem item(
      name, vpn::GetWireguardServiceDisplayName(),
      GetWireguardServiceDescription(), SERVICE_DEMAND_START, service_command,
      kit::CommandLineArgs(), vpn::GetVpnStorageKeyPath(),
      {vpn::GetWireguardServiceClsid()},
      {vpn::kWireguardManagerIid, vpn::kWireguardManager2Iid}, {},
      kit::NewServiceControlManager());
  item.set_best_effort(true);
  item.set_rollback_enabled(false);
  item.Do();

  if (!SetServiceSidTypeUnrestricted(name)) return false;

  service_command.AppendSwitch(kTraySwitch);
  kit::RegistryKey run(HKEY_LOCAL_MACHINE, kRunKeyPath, KEY_WRITE);
  if (!run.Valid()) {
    VLOG(1) << "Failed to write wireguard service to startup";
  } else {
    run.WriteValue(name, service_command.ToString());
  }
  return true;
}

bool SetServiceSidTypeUnrestricted(const std::wstring& service_name) {
  const std::unique_ptr<kit::ServiceControlManager> scm =
      kit::NewServiceControlManager();
  kit::ServiceHandle manager(scm.get());
  kit::ServiceHandle service(scm.get());
  if (!OpenServiceToConfigure(*scm, service_name, SC_MANAGER_ALL_ACCESS,
                              &manager, &service)) {
    return false;
  }
  if (!scm->SetServiceSidType(service.get(), SERVICE_SID_TYPE_UNRESTRICTED)) {
    VLOG(1) << "ChangeServiceConfig2 failed:" << std::hex
            << static_cast<uint32_t>(vpn::HResultFromLastError());
    return false;
  }
  return true;
}

bool IsWireguardServiceInstalled() {
  const std::unique_ptr<kit::ServiceControlManager> scm =
      kit::NewServiceControlManager();
  return vpn::GetWindowsServiceStatus(*scm, vpn::GetWireguardServiceName())
      .has_value();
}

void RemoveVpnServiceStorage() {
  kit::RegistryKey storage(HKEY_LOCAL_MACHINE, vpn::GetVpnStorageKeyPath(),
                           KEY_ALL_ACCESS);
  if (!storage.Valid()) return;
  if (storage.DeleteKeyAndSubkeys() != ERROR_SUCCESS) {
    VLOG(1) << "Failed to delete storage registry value";
  }
}

bool IsRemovableConfigDirectory(const kit::PathName& config_path) {
  if (!config_path.IsAbsolute() || config_path.ReferencesParent()) {
    return false;
  }
  const kit::PathName directory = config_path.DirName();
  const kit::PathName parent = directory.DirName();
  if (directory == parent ||
      !EqualsIgnoringCase(parent.BaseName().value(), kConfigParentName)) {
    return false;
  }
  // A link anywhere on the way would take the deletion into another tree.
  kit::PathName walked;
  for (const std::wstring& component : directory.GetComponents()) {
    walked =
        walked.empty() ? kit::PathName(component) : walked.Append(component);
    kit::FileInfo info;
    if (kit::GetFileInfo(walked, &info) && info.is_reparse_point) return false;
  }
  return true;
}

bool UninstallWireguardService() {
  const std::wstring name = vpn::GetWireguardServiceName();
  {
    const std::unique_ptr<kit::ServiceControlManager> scm =
        kit::NewServiceControlManager();
    const vpn::ScopedTunnelServiceLock lock;
    vpn::RemoveExistingWireguardService(lock, *scm,
                                        vpn::WireGuardCommandSender::kSetup);
  }

  if (const std::optional<kit::PathName> config =
          vpn::GetLastUsedConfigPath()) {
    const kit::PathName directory = config->DirName();
    if (!directory.empty() && kit::DirectoryExists(directory)) {
      if (!IsRemovableConfigDirectory(*config)) {
        LOG(WARNING) << "Not deleting config directory " << directory.value()
                     << ": not where the tunnel service keeps them";
      } else if (!kit::RemoveTree(directory)) {
        LOG(WARNING) << "Failed to delete config directory"
                     << directory.value();
      }
    }
  }

  kit::RegistryKey run(HKEY_LOCAL_MACHINE, kRunKeyPath, KEY_WRITE);
  if (!run.Valid()) {
    VLOG(1) << "Failed to open the Run key";
  } else {
    run.DeleteValue(name);
  }

  RemoveVpnServiceStorage();

  {
    const std::unique_ptr<kit::ServiceControlManager> scm =
        kit::NewServiceControlManager();
    StopServiceIfRunning(*scm, name);
  }
  const bool deleted = InstallServiceWorkItem::DeleteService(
      name, vpn::GetVpnStorageKeyPath(), {}, {},
      kit::NewServiceControlManager());
  if (!deleted) LOG(WARNING) << "Failed to delete " << name;
  return deleted;
}

}  // namespace installer
