#include "installer/setup/uninstall/uninstall_product_win.h"

#include <windows.h>
// shlobj.h needs windows.h first.
#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/setup/file_removal/close_browser_processes_win.h"
#include "installer/setup/file_removal/product_files_win.h"
#include "installer/setup/launch/browser_launch_win.h"
#include "installer/setup/registration_removal/browser_registration_removal_win.h"
#include "installer/setup/registration_removal/delete_registry_key_preserving_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/update_items/wer_helper_items_win.h"
#include "installer/setup/user_cleanup/active_setup_cleanup_win.h"
#include "installer/setup/user_cleanup/os_upgrade_cleanup_win.h"
#include "installer/setup/user_cleanup/shortcut_retargeting_win.h"
#include "installer/setup/user_cleanup/vostrel_brand_scope_win.h"
#include "installer/setup/user_cleanup/vostrel_product_state_win.h"
#include "installer/setup/vpn_services/vpn_services_removal_win.h"
#include "installer/util/firewall/firewall_manager_win.h"
#include "installer/util/operations/elevated_run_win.h"
#include "installer/util/operations/install_directories_win.h"
#include "installer/util/product_paths/client_state_strings_win.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/product_state/product_state_win.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shortcuts/shortcut_walks_win.h"
#include "installer/util/versions/auto_launch_entry_win.h"
#include "installer/util/work_items/registry_util_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/win/file_util.h"
#include "kit/win/user_rights.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

// The promotion-tracking identifiers of the browser and its access points.
constexpr int32_t kVostrelProduct = 5;
const std::vector<int32_t>& VostrelAccessPoints() {
  static const std::vector<int32_t> points = {9, 10, 42};
  return points;
}

// The browser's answer to the confirmation; true to go on, with whether it
// asked for the profile to go too.
bool ConfirmWithBrowser(const kit::PathName& target, bool* delete_profile) {
  *delete_profile = false;
  kit::CommandLineArgs options;
  options.AppendSwitch("uninstall");
  VLOG(1) << "Launching Tresk to do uninstall tasks.";
  DWORD exit_code = 0;
  if (!LaunchBrowserAndWait(target, options, &exit_code)) {
    PLOG(ERROR) << "Failed to launch tresk.exe for uninstall confirmation.";
    return true;
  }
  VLOG(1) << "tresk.exe launched for uninstall confirmation returned: "
          << exit_code;
  if (exit_code == 2 || exit_code == 10 || exit_code == 11) return false;
  *delete_profile = exit_code == 12;
  return true;
}

// The machine-wide registration of this browser needs an administrator: a
// user who is not one has an elevated setup remove it. The outcome is not
// looked at: a declined prompt leaves the registration in place.
void RemoveMachineRegistrationElevatedIfNeeded(
    const kit::PathName& browser, bool remove_all,
    const kit::CommandLineArgs& command_line) {
  const std::wstring suffix = GetBrowserRegistrationSuffix(browser);
  if (!remove_all || !QuickIsBrowserRegistered(browser, suffix) ||
      kit::GetUserRights().IsUserAnAdmin() ||
      command_line.HasSwitch("run-as-admin")) {
    return;
  }
  kit::CommandLineArgs elevated = command_line;
  elevated.AppendSwitch("run-as-admin");
  elevated.AppendSwitch("remove-tresk-registration");
  if (!suffix.empty()) {
    elevated.AppendSwitch("register-tresk-browser-suffix", suffix);
  }
  DWORD exit_code = static_cast<DWORD>(InstallStatus::kUnknownStatus);
  ExecuteExeAsAdmin(elevated, &exit_code);
}

void ClearPromotionRecords() {
  ClearVostrelProductState(kVostrelProduct, VostrelAccessPoints());
  std::wstring brand;
  if (!ReadReactivationBrand(&brand)) return;
  // The store keys brands by 8-bit text; a brand is ASCII, so each unit's low
  // byte is its character.
  std::string narrow;
  for (wchar_t unit : brand) narrow.push_back(static_cast<char>(unit & 0xFF));
  VostrelBrandScope scope(narrow.c_str());
  ClearVostrelProductState(kVostrelProduct, VostrelAccessPoints());
}

// Points the user's shortcuts at the system-level install that replaces this
// user-level one.
void RetargetToSystemLevel(const InstallerState& installer_state,
                           const kit::PathName& browser,
                           const kit::PathName& proxy) {
  VLOG(1) << "Retargeting user-generated Tresk shortcuts.";
  const kit::PathName system_dir =
      GetInstalledApplicationDirectory(/*system_level=*/true);
  if (system_dir.empty()) {
    // Without the directory the proxy's name would be looked for in the
    // current directory: no retargeting at all then.
    LOG(ERROR)
        << "Retarget failed: system-level Tresk install directory not found.";
    return;
  }
  const kit::PathName system_browser = system_dir.Append(kBrowserExe);
  if (kit::PathExists(system_browser)) {
    RetargetUserShortcuts(installer_state, browser, system_browser);
  } else {
    LOG(ERROR) << "Retarget failed: system-level Tresk not found.";
  }
  VLOG(1) << "Retargeting user-generated Tresk Proxy shortcuts.";
  const kit::PathName system_proxy = system_dir.Append(kProxyExe);
  if (kit::PathExists(system_proxy)) {
    RetargetUserShortcuts(installer_state, proxy, system_proxy);
  } else {
    LOG(ERROR) << "Retarget failed: system-level Tresk Proxy not found.";
  }
}

// The removal of the HKLM registration, which the machine's StartMenuInternet
// entry shows to be this browser's, or which a system-level run owns.
bool OwnsMachineRegistration(const InstallerState& installer_state,
                             bool remove_all, const kit::PathName& browser,
                             std::wstring_view suffix) {
  return installer_state.IsSystemLevel() ||
         (remove_all && QuickIsBrowserRegistered(browser, suffix));
}

void RemoveRegistrations(const InstallerState& installer_state, bool remove_all,
                         const kit::PathName& browser) {
  const std::wstring suffix = GetBrowserRegistrationSuffix(browser);
  InstallStatus ignored = InstallStatus::kUninstallDone;
  RemoveBrowserRegistration(installer_state, HKEY_CURRENT_USER, suffix,
                            &ignored);
  if (!suffix.empty()) {
    RemoveBrowserRegistration(installer_state, HKEY_CURRENT_USER, L"",
                              &ignored);
    std::wstring old_style;
    if (GetOldStyleUserSuffix(&old_style) && old_style != suffix) {
      RemoveBrowserRegistration(installer_state, HKEY_CURRENT_USER, old_style,
                                &ignored);
    }
  }
  if (OwnsMachineRegistration(installer_state, remove_all, browser, suffix)) {
    RemoveBrowserRegistration(installer_state, HKEY_LOCAL_MACHINE, suffix,
                              &ignored);
  }
}

}  // namespace

InstallStatus UninstallProduct(const ModifyParams& params, bool remove_all,
                               bool force,
                               const kit::CommandLineArgs& command_line) {
  const InstallerState& installer_state = params.installer_state;
  const bool system_level = installer_state.IsSystemLevel();
  const HKEY root = installer_state.root_key();
  const kit::PathName& target = installer_state.target_path();

  const ProductState* product_state =
      params.installation_state.GetProductState(system_level);
  if (product_state) {
    VLOG(1) << "version on the system: "
            << (product_state->version() ? product_state->version()->ToString()
                                         : std::string());
  } else if (!force) {
    LOG(ERROR) << "Tresk not found for uninstall.";
    return InstallStatus::kNotInstalled;
  }

  const kit::PathName browser = target.Append(kBrowserExe);
  VLOG(1) << "UninstallProduct: Tresk";
  bool profile_by_browser = false;
  if (force) {
    CloseBrowserProcesses(target);
  } else {
    if (!ConfirmWithBrowser(target, &profile_by_browser)) {
      return InstallStatus::kUninstallCancelled;
    }
    RemoveMachineRegistrationElevatedIfNeeded(browser, remove_all,
                                              command_line);
  }

  ClearPromotionRecords();
  RemoveAutoLaunchEntry();

  const kit::PathName proxy = target.Append(kProxyExe);
  if (command_line.HasSwitch("self-destruct") && !system_level) {
    RetargetToSystemLevel(installer_state, browser, proxy);
  }

  VLOG(1) << "Deleting shortcuts.";
  RemoveAllShortcutsForTargets(system_level ? ALL_USERS : PER_USER,
                               {browser, proxy});

  DeleteRegistryKey(root, GetUninstallRegistryPath(), KEY_WOW64_32KEY);
  DeleteRegistryKey(root, GetClientsKeyPath(), KEY_WOW64_32KEY);
  DeleteRegistryValue(root, GetClientStateKeyPath(), KEY_WOW64_32KEY, L"msi");

  RemoveRegistrations(installer_state, remove_all, browser);

  {
    // Done once and dropped: the values it removes are of old versions, and
    // an uninstall never rolls back.
    std::unique_ptr<WorkItemList> list = WorkItem::CreateWorkItemList();
    AddOldWerHelperRegistrationCleanupItems(root, target, list.get());
    list->Do();
  }

  CleanupOsUpgradeCommand(installer_state);
  UninstallActiveSetupEntries(installer_state);

  if (std::unique_ptr<FirewallManager> firewall =
          FirewallManager::Create(browser)) {
    firewall->RemoveRules();
  }

  DeleteRegistryKey(HKEY_CURRENT_USER, GetProductRegistryPath() + L"\\BLBeacon",
                    0);
  ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  UnregisterEventLogProvider();

  if (remove_all && system_level) {
    DeleteRegistryKey(HKEY_LOCAL_MACHINE,
                      std::wstring(L"Software\\Microsoft\\MediaPlayer\\"
                                   L"ShimInclusionList\\") +
                          kBrowserExe,
                      0);
  }

  bool delete_profile =
      profile_by_browser || command_line.HasSwitch("delete-profile");
  InstallStatus status = InstallStatus::kUninstallDone;
  kit::PathName user_data_dir;
  if (!kit::GetPathLookup().Get(PATH_USER_DATA, &user_data_dir) ||
      user_data_dir.empty()) {
    LOG(ERROR) << "Could not retrieve the user's profile directory.";
    status = InstallStatus::kUninstallFailed;
    delete_profile = false;
  }

  // A running VPN service or tray holds files of the version directory open,
  // so they go before the files do.
  if (installer_state.IsSystemLevel()) RemoveVpnServicesAndTray();
  if (!DeleteTreskFilesAndFolders(
          installer_state, kit::MakeAbsoluteFilePath(params.setup_path))) {
    status = InstallStatus::kUninstallFailed;
  }

  if (delete_profile) {
    DeleteUserDataDirectory(user_data_dir);
    DeleteRegistryKeyPreserving(HKEY_CURRENT_USER, GetProductRegistryPath(),
                                {L"Extensions", L"NativeMessagingHosts"});
  }
  return status;
}

}  // namespace installer
