#include "installer/setup/vpn_services/vpn_work_items_win.h"

#include <windows.h>

#include <string>

#include "installer/setup/vpn_services/status_tray_close_win.h"
#include "installer/setup/vpn_services/vpn_helper_service_win.h"
#include "installer/setup/vpn_services/wireguard_service_win.h"
#include "installer/util/service_item/install_service_work_item_win.h"
#include "installer/util/work_items/callback_work_item.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/system_error.h"
#include "kit/win/registry_key.h"
#include "kit/win/service_control_manager.h"
#include "vpn/common/vpn_helper_service_names.h"

namespace installer {
namespace {

constexpr wchar_t kCleanupRanValue[] = L"ran";

using ServiceInstall = bool (*)(const kit::PathName& version_dir);

// The item that moves one service to `new_dir`, and back to `current_dir`
// (when there is one) on rollback.
void AddReinstallItem(ServiceInstall install, const char* log_name,
                      const kit::PathName& new_dir,
                      const kit::PathName& current_dir, WorkItemList* list) {
  CallbackWorkItem* item = list->AddCallbackWorkItem(
      [install, new_dir](const CallbackWorkItem&) { return install(new_dir); },
      [install, current_dir](const CallbackWorkItem&) {
        if (!current_dir.empty()) install(current_dir);
      });
  item->set_log_message(log_name);
}

}  // namespace

bool InstallVpnHelperServiceCallback(const kit::PathName& version_dir) {
  return InstallVpnHelperService(version_dir);
}

bool InstallWireguardServiceCallback(const kit::PathName& version_dir) {
  return InstallWireguardService(version_dir);
}

bool RunOneTimeVpnServiceCleanup() {
  if (UninstallWireguardService()) CloseStatusTray();
  return true;
}

bool AddVpnServiceWorkItems(WorkItemList* list) {
  const std::wstring marker_path = vpn::GetVpnOneTimeCleanupPath();
  kit::RegistryKey marker;
  const LONG opened =
      marker.Create(HKEY_LOCAL_MACHINE, marker_path, KEY_ALL_ACCESS);
  if (opened != ERROR_SUCCESS) {
    VLOG(1) << "Failed to open registry key:" << marker_path << "\n"
            << kit::SystemErrorText(opened);
    return false;
  }
  DWORD ran = 0;
  if (marker.ReadDwordValue(kCleanupRanValue, &ran) == ERROR_SUCCESS &&
      ran == 1) {
    VLOG(1) << "OneTimeVpnServiceCleanup has already ran; skipping";
    return false;
  }
  CallbackWorkItem* cleanup = list->AddCallbackWorkItem(
      [](const CallbackWorkItem&) { return RunOneTimeVpnServiceCleanup(); },
      [](const CallbackWorkItem&) {});
  cleanup->set_log_message("OneTimeVpnServiceCleanup");

  // Done while the list is built and kept whatever the install's outcome:
  // the marker makes this run the only one that cleans up.
  const std::wstring helper = vpn::GetVpnHelperServiceName();
  if (!InstallServiceWorkItem::DeleteService(
          helper, vpn::GetVpnHelperServiceStoragePath(), {}, {},
          kit::NewServiceControlManager())) {
    VLOG(1) << "Failed to delete " << helper;
  }
  const LONG written = marker.WriteDwordValue(kCleanupRanValue, 1);
  if (written != ERROR_SUCCESS) {
    VLOG(1) << "Failed to write registry key value: " << marker_path << ":"
            << kCleanupRanValue << "\n"
            << kit::SystemErrorText(written);
  }
  return true;
}

void AddVpnWorkItems(const kit::PathName& target,
                     const kit::VersionNumber& current_version,
                     const kit::VersionNumber& new_version,
                     WorkItemList* list) {
  if (AddVpnServiceWorkItems(list)) return;
  const kit::PathName new_dir =
      target.Append(kit::UTF8ToWide(new_version.ToString()));
  const kit::PathName current_dir =
      current_version.IsValid()
          ? target.Append(kit::UTF8ToWide(current_version.ToString()))
          : kit::PathName();
  if (IsVpnHelperServiceInstalled()) {
    AddReinstallItem(&InstallVpnHelperServiceCallback,
                     "InstallVpnHelperService", new_dir, current_dir, list);
  }
  if (IsWireguardServiceInstalled()) {
    AddReinstallItem(&InstallWireguardServiceCallback,
                     "InstallWireguardService", new_dir, current_dir, list);
  }
}

}  // namespace installer
