#include "installer/setup/work_list/active_setup_items_win.h"

#include <windows.h>

#include <memory>
#include <string>

#include "installer/setup/state/installer_state_win.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_paths/mode_switches.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/app_command_win.h"
#include "installer/util/strings/localized_strings_win.h"
#include "installer/util/updater/update_active_setup_version_work_item_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "kit/command_line_args.h"
#include "kit/logging.h"

namespace installer {
namespace {

constexpr wchar_t kOsUpgradeCommandId[] = L"on-os-upgrade";

}  // namespace

void AddActiveSetupWorkItems(const InstallerState& installer_state,
                             const kit::VersionNumber& new_version,
                             WorkItemList* list) {
  if (!installer_state.IsSystemLevel()) {
    VLOG(1) << "No Active Setup processing to do for user-level Tresk";
    return;
  }
  VLOG(1) << "Adding registration items for Active Setup.";
  // Windows reads Active Setup in the native view only.
  constexpr REGSAM kNativeView = 0;
  const std::wstring key = GetActiveSetupPath();
  const std::wstring product_name = GetLocalizedProductName();

  // A run at a user's sign-in has no console and no one watching, so it
  // always logs verbosely.
  kit::CommandLineArgs stub(installer_state.VersionInstallerDir(new_version)
                                .Append(kActiveSetupExe)
                                .value());
  stub.AppendSwitch("configure-user-settings");
  stub.AppendSwitch("verbose-logging");
  stub.AppendSwitch("system-level");
  AppendModeSwitches(&stub);

  list->AddCreateRegKeyWorkItem(HKEY_LOCAL_MACHINE, key, kNativeView);
  list->AddSetRegStringValueWorkItem(HKEY_LOCAL_MACHINE, key, kNativeView, L"",
                                     product_name, true);
  list->AddSetRegStringValueWorkItem(HKEY_LOCAL_MACHINE, key, kNativeView,
                                     L"StubPath", stub.ToString(), true);
  list->AddSetRegStringValueWorkItem(HKEY_LOCAL_MACHINE, key, kNativeView,
                                     L"Localized Name", product_name, true);
  list->AddSetRegDwordValueWorkItem(HKEY_LOCAL_MACHINE, key, kNativeView,
                                    L"IsInstalled", 1, true);
  list->AddWorkItem(std::make_unique<UpdateActiveSetupVersionWorkItem>(
      key, ActiveSetupOperation::UPDATE));
}

void AddOsUpgradeWorkItems(const InstallerState& installer_state,
                           const kit::PathName& setup_path,
                           const kit::VersionNumber& new_version,
                           WorkItemList* list) {
  const HKEY root = installer_state.root_key();
  if (installer_state.operation() == InstallerState::Operation::kUninstall) {
    AppCommand(kOsUpgradeCommandId, L"")
        .AddDeleteAppCommandWorkItems(root, list);
    return;
  }
  kit::CommandLineArgs command(installer_state.VersionInstallerDir(new_version)
                                   .Append(setup_path.BaseName())
                                   .value());
  command.AppendSwitch("on-os-upgrade");
  AppendModeSwitches(&command);
  if (installer_state.IsSystemLevel()) command.AppendSwitch("system-level");
  command.AppendSwitch("verbose-logging");
  // The updater puts the versions before and after the upgrade in place of
  // "%1" when it runs the command.
  command.AppendSwitch("os-upgrade-versions", L"%1");

  AppCommand os_upgrade(kOsUpgradeCommandId, command.ToString());
  os_upgrade.set_auto_run_on_os_upgrade(true);
  os_upgrade.AddCreateAppCommandWorkItems(root, list);
}

}  // namespace installer
