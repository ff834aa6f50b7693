#include "installer/setup/launch/machine_registration_win.h"

#include <windows.h>

#include <memory>

#include "install_modes/install_details.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/shell/browser_registration_win.h"
#include "installer/util/work_items/create_reg_key_work_item_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"

namespace installer {

std::wstring GetMediaPlayerShimKeyPath() {
  return std::wstring(
             L"Software\\Microsoft\\MediaPlayer\\ShimInclusionList\\") +
         kBrowserExe;
}

void RegisterInstalledBrowser(const InstallerState& installer_state,
                              const kit::VersionNumber& version) {
  const std::wstring shim_key = GetMediaPlayerShimKeyPath();
  VLOG(1) << "Adding Tresk to Media player list at " << shim_key;
  if (!WorkItem::CreateCreateRegKeyWorkItem(HKEY_LOCAL_MACHINE, shim_key, 0)
           ->Do()) {
    LOG(ERROR) << "Could not add Tresk to media player inclusion list.";
  }
  if (installer_state.IsSystemLevel()) {
    RegisterEventLogProvider(installer_state.target_path(), version);
  }
  const kit::PathName browser =
      installer_state.target_path().Append(kBrowserExe);
  VLOG(1) << "Registering Tresk as browser: " << browser.value();
  RegisterBrowserEntriesForInstall(browser);
}

std::wstring GetEventLogProviderKeyPath() {
  return std::wstring(
             L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\"
             L"Kestrav") +
         install_modes::GetInstallDetails()->mode()->install_suffix;
}

void RegisterEventLogProvider(const kit::PathName& install_directory,
                              const kit::VersionNumber& version) {
  const std::wstring key = GetEventLogProviderKeyPath();
  VLOG(1) << "Registering Tresk's event log provider at " << key;
  const std::wstring message_file =
      install_directory.Append(kit::UTF8ToWide(version.ToString()))
          .Append(L"eventlog_provider.dll")
          .value();
  std::unique_ptr<WorkItemList> list = WorkItem::CreateWorkItemList();
  list->set_log_message("Register event log provider");
  list->AddCreateRegKeyWorkItem(HKEY_LOCAL_MACHINE, key, 0);
  list->AddSetRegDwordValueWorkItem(HKEY_LOCAL_MACHINE, key, 0,
                                    L"CategoryCount", 1, true);
  list->AddSetRegDwordValueWorkItem(HKEY_LOCAL_MACHINE, key, 0,
                                    L"TypesSupported", 7, true);
  for (const wchar_t* name :
       {L"CategoryMessageFile", L"EventMessageFile", L"ParameterMessageFile"}) {
    list->AddSetRegStringValueWorkItem(HKEY_LOCAL_MACHINE, key, 0, name,
                                       message_file, true);
  }
  if (!list->Do()) list->Rollback();
}

}  // namespace installer
