#include "installer/setup/work_list/uninstall_entry_win.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "install_modes/install_util.h"
#include "installer/setup/state/install_params_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/operations/current_date_win.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_paths/mode_switches.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/strings/localized_strings_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "kit/command_line_args.h"
#include "kit/string_conversions.h"

namespace installer {
namespace {

// The Windows list shows "major.minor" from these two of a four-part version:
// the third and fourth parts, which change with every release.
constexpr size_t kVersionComponents = 4;
constexpr size_t kMajorComponent = 2;
constexpr size_t kMinorComponent = 3;

}  // namespace

void AppendUninstallCommandLineFlags(const InstallerState& installer_state,
                                     kit::CommandLineArgs* command_line) {
  command_line->AppendSwitch("uninstall");
  AppendModeSwitches(command_line);
  if (installer_state.is_msi()) command_line->AppendSwitch("msi");
  if (installer_state.IsSystemLevel()) {
    command_line->AppendSwitch("system-level");
  }
  if (installer_state.verbose_logging()) {
    command_line->AppendSwitch("verbose-logging");
  }
}

void AddUninstallEntryWorkItems(const InstallParams& params,
                                WorkItemList* list) {
  const InstallerState& installer_state = params.installer_state;
  const HKEY root = installer_state.root_key();
  const std::wstring state_key = GetClientStateKeyPath();
  const kit::PathName uninstall_program =
      installer_state.VersionInstallerDir(params.new_version)
          .Append(params.setup_path.BaseName());
  kit::CommandLineArgs arguments;
  AppendUninstallCommandLineFlags(installer_state, &arguments);

  list->AddCreateRegKeyWorkItem(root, state_key, KEY_WOW64_32KEY);
  list->AddSetRegStringValueWorkItem(root, state_key, KEY_WOW64_32KEY,
                                     L"UninstallString",
                                     uninstall_program.value(), true);
  list->AddSetRegStringValueWorkItem(root, state_key, KEY_WOW64_32KEY,
                                     L"UninstallArguments",
                                     arguments.ToString(), true);
  // The MSI package owns the entry in the list of installed programs.
  if (installer_state.is_msi()) return;

  const std::wstring key = GetUninstallRegistryPath();
  auto set_string = [&](const wchar_t* name, const std::wstring& value) {
    list->AddSetRegStringValueWorkItem(root, key, KEY_WOW64_32KEY, name, value,
                                       true);
  };
  auto set_dword = [&](const wchar_t* name, DWORD value) {
    list->AddSetRegDwordValueWorkItem(root, key, KEY_WOW64_32KEY, name, value,
                                      true);
  };
  kit::CommandLineArgs uninstall_command = arguments;
  uninstall_command.set_program(uninstall_program.value());
  const std::wstring version = kit::ASCIIToWide(params.new_version.ToString());

  list->AddCreateRegKeyWorkItem(root, key, KEY_WOW64_32KEY);
  set_string(L"DisplayName", GetLocalizedProductName());
  set_string(L"UninstallString", uninstall_command.ToString());
  set_string(L"InstallLocation", installer_state.target_path().value());
  set_dword(L"EstimatedSize", params.package_size_kib);
  set_string(
      L"DisplayIcon",
      BuildIconPath(installer_state.target_path().Append(kBrowserExe).value(),
                    install_modes::GetAppIconResourceIndex()));
  set_dword(L"NoModify", 1);
  set_dword(L"NoRepair", 1);
  set_string(L"Publisher", GetLocalizedPublisherName());
  set_string(L"Version", version);
  set_string(L"DisplayVersion", version);
  set_string(L"InstallDate", GetCurrentDate());
  const std::vector<uint32_t>& components = params.new_version.components();
  if (components.size() == kVersionComponents) {
    set_dword(L"VersionMajor", components[kMajorComponent]);
    set_dword(L"VersionMinor", components[kMinorComponent]);
  }
}

}  // namespace installer
