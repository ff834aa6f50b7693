#include "installer/setup/entry/one_shot_switches_win.h"

#include <windows.h>

#include <charconv>
#include <memory>
#include <string>

#include "installer/setup/component/install_component_switch_win.h"
#include "installer/setup/entry/eula_switch_win.h"
#include "installer/setup/entry/message_box_win.h"
#include "installer/setup/launch/configure_browser_in_directory_win.h"
#include "installer/setup/launch/register_browser_switch_win.h"
#include "installer/setup/launch/register_dev_browser_win.h"
#include "installer/setup/msi/display_version_switch_win.h"
#include "installer/setup/new_version/browser_shortcuts_win.h"
#include "installer/setup/new_version/user_settings_win.h"
#include "installer/setup/registration_removal/remove_registration_switch_win.h"
#include "installer/setup/rename/delete_old_versions_retry_win.h"
#include "installer/setup/rename/rename_executables_win.h"
#include "installer/setup/state/setup_singleton_win.h"
#include "installer/setup/unpack/setup_exe_patch_win.h"
#include "installer/setup/update_items/downgrade_cleanup_win.h"
#include "installer/setup/update_items/system_tracing_win.h"
#include "installer/util/operations/install_status.h"
#include "installer/util/updater/palisor_update_settings_win.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/version_number.h"
#include "kit/win/module_version_info.h"

namespace installer {
namespace {

struct OneShotSwitch {
  const char* name;
  int (*run)(const OneShotContext& context);
};

int ShowEula(const OneShotContext& context) {
  return ShowEulaDialog(context.command_line.GetSwitchValue("show-eula"));
}

// The version of the running setup itself, not the installed one: a
// system's upgrade runs the setup the updater registered.
int OnOsUpgrade(const OneShotContext& context) {
  const std::unique_ptr<kit::ModuleVersionInfo> info =
      kit::ModuleVersionInfo::Create(context.setup_path);
  const kit::VersionNumber version(
      info ? kit::WideToUTF8(info->GetStringValue(L"ProductVersion")) : "");
  if (!version.IsValid()) {
    LOG(ERROR) << "Failed to extract product version from "
               << kit::WideToUTF8(context.setup_path.value());
    return ExitCodeForStatus(kInvalidStateForOption);
  }
  HandleOsUpgrade(context.installer_state, version, context.setup_path);
  return ExitCodeForStatus(kInstallRepaired);
}

int ConfigureUser(const OneShotContext& context) {
  if (!context.installer_state.IsSystemLevel()) {
    LOG(ERROR) << "--configure-user-settings is incompatible with user-level";
    return ExitCodeForStatus(kInvalidStateForOption);
  }
  ConfigureUserSettings(
      context.installer_state, context.setup_path,
      context.command_line.HasSwitch("force-configure-user-settings"));
  return ExitCodeForStatus(kInstallRepaired);
}

int CleanupForDowngrade(const OneShotContext& context) {
  const std::string operation = context.command_line.GetSwitchValueASCII(
      "cleanup-for-downgrade-operation");
  if (operation != "cleanup" && operation != "revert") {
    LOG(ERROR) << "Ignoring \""
               << kit::WideToUTF8(context.command_line.ToString())
               << "\" because of invalid \"operation\" argument.";
    return kInvalidDowngradeOperation;
  }
  return HandleDowngradeCleanupSwitch(
      context.command_line.GetSwitchValueASCII("cleanup-for-downgrade-version"),
      operation == "revert");
}

int EnableTracing(const OneShotContext& context) {
  return EnableSystemTracing(context.command_line, context.setup_path,
                             context.installer_state, context.current_version);
}

int DisableTracing(const OneShotContext& context) {
  return DisableSystemTracing(context.command_line, context.installer_state,
                              context.current_version);
}

int RegisterDevBrowser(const OneShotContext& context) {
  const int32_t status = RegisterDevBrowser(
      context.command_line, context.installation_state, context.setup_path,
      [](const std::wstring& text) {
        GetMessageBoxes().ShowMessageBox(text.c_str(), nullptr, MB_ICONERROR);
      });
  return ExitCodeForStatus(status);
}

int RegisterBrowser(const OneShotContext& context) {
  return ExitCodeForStatus(RegisterBrowserForSwitch(context.command_line));
}

// Both change the install directory, so they run under its singleton; a
// busy one is told by the exit code alone, as the updater never asked.
int RenameOrDeleteOldVersions(const OneShotContext& context) {
  const std::unique_ptr<SetupSingleton> singleton = SetupSingleton::Acquire(
      context.command_line, context.preferences, &context.installation_state,
      &context.installer_state);
  if (!singleton) return kSetupBusy;
  if (context.command_line.HasSwitch("delete-old-versions")) {
    return DeleteOldVersionsWithRetry(context.installer_state.target_path(),
                                      *singleton);
  }
  return RenameExecutables(context.setup_path, context.installation_state,
                           context.installer_state);
}

int RemoveRegistration(const OneShotContext& context) {
  return HandleRemoveRegistrationSwitch(context.installer_state,
                                        context.command_line);
}

int ReenableAutoUpdates(const OneShotContext&) {
  return ReenableAutoupdates() ? kAutoUpdatesReenabled
                               : kAutoUpdatesReenableFailed;
}

int SetDisplayVersion(const OneShotContext& context) {
  return HandleSetDisplayVersionSwitch(context.command_line);
}

int ConfigureBrowserDirectory(const OneShotContext& context) {
  return ConfigureBrowserInDirectory(context.command_line);
}

// A whole decimal number in [0, `limit`); anything else, a sign included, is
// refused.
bool ParseBelow(const std::string& text, int limit, int* value) {
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(text.data(), end, *value);
  return error == std::errc() && next == end && !text.empty() && *value >= 0 &&
         *value < limit;
}

int CreateShortcuts(const OneShotContext& context) {
  const std::string operation_text =
      context.command_line.GetSwitchValueASCII("create-shortcuts");
  const std::string level_text =
      context.command_line.GetSwitchValueASCII("install-level");
  int operation = 0;
  if (!ParseBelow(operation_text, SHORTCUT_UPDATE_EXISTING, &operation)) {
    LOG(ERROR) << "Invalid shortcut operation " << operation_text;
    return kInvalidOption;
  }
  int level = 0;
  if (!ParseBelow(level_text, 2, &level)) {
    LOG(ERROR) << "Invalid shortcut level " << level_text;
    return kInvalidOption;
  }
  CreateShortcutsForLevel(context.installer_state, context.preferences,
                          static_cast<ShortcutInstallLevel>(level),
                          static_cast<ShortcutOperation>(operation));
  return kShortcutsCreated;
}

// The package path reaches the install as the command line gives it; the
// install refuses what it cannot use.
int InstallComponent(const OneShotContext& context) {
  return InstallComponentSwitchHandler(
      kit::PathName(context.command_line.GetSwitchValue("install-component")),
      context.installer_state);
}

int UpdateSetupExe(const OneShotContext& context) {
  int exit_code = 0;
  HandleSetupExePatchSwitch(&context.installer_state, context.setup_path,
                            context.command_line, &exit_code);
  return exit_code;
}

// The order is the precedence: with several switches only the first acts.
constexpr OneShotSwitch kOneShotSwitches[] = {
    {"show-eula", &ShowEula},
    {"on-os-upgrade", &OnOsUpgrade},
    {"configure-user-settings", &ConfigureUser},
    {"register-dev-tresk", &RegisterDevBrowser},
    {"register-tresk-browser", &RegisterBrowser},
    {"delete-old-versions", &RenameOrDeleteOldVersions},
    {"rename-tresk-exe", &RenameOrDeleteOldVersions},
    {"cleanup-for-downgrade-version", &CleanupForDowngrade},
    {"remove-tresk-registration", &RemoveRegistration},
    {"reenable-autoupdates", &ReenableAutoUpdates},
    {"set-display-version-product", &SetDisplayVersion},
    {"install-component", &InstallComponent},
    {"create-shortcuts", &CreateShortcuts},
    {"configure-browser-in-directory", &ConfigureBrowserDirectory},
    {"enable-system-tracing", &EnableTracing},
    {"disable-system-tracing", &DisableTracing},
    {"update-setup-exe", &UpdateSetupExe},
};

}  // namespace

std::optional<int> RunOneShotSwitch(const OneShotContext& context) {
  for (const OneShotSwitch& one_shot : kOneShotSwitches) {
    if (context.command_line.HasSwitch(one_shot.name))
      return one_shot.run(context);
  }
  return std::nullopt;
}

}  // namespace installer
